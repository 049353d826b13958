// The projects list: cards newest first, each with its menu; selection mode saves in batch.
import { useEffect, useRef, useState } from 'preact/hooks';
import { copyProject, deleteProject, loadProject, renameProject, type ProjectCard } from '../store';
import { openProjectById, refreshCards } from '../app/root';
import { keepThumbnail, saveQueue, thumbnailOf } from '../app/pending';
import type { Quality } from '../export';
import { ExportsPanel } from '../export/ExportsPanel';
import { Icon } from '../theme/icons';
import { durationText, FORMAT_LABELS, sceneOf, sceneStyle, scoreClass, updatedText } from './format';
import { cards } from './state';

function Thumb({ card }: { card: ProjectCard }) {
  const img = thumbnailOf(card.id);
  if (img) return <img class="thumb" src={img} alt="" />;
  if (!card.url) {
    return (
      <div class="thumb blank" style={sceneStyle(sceneOf(card.style))}>
        <span class="thumb-play">
          <Icon name="play" size={18} />
        </span>
      </div>
    );
  }
  return (
    <video
      class="thumb"
      src={card.url}
      muted
      preload="metadata"
      onLoadedMetadata={(e) => {
        const v = e.currentTarget;
        if (v.duration > 0) v.currentTime = v.duration * 0.35;
      }}
      onSeeked={(e) => keepThumbnail(card.id, e.currentTarget)}
    />
  );
}

function Card({ card, selecting, selected, onToggle }: { card: ProjectCard; selecting: boolean; selected: boolean; onToggle: () => void }) {
  const [menu, setMenu] = useState(false);
  const [renaming, setRenaming] = useState(false);
  const [asking, setAsking] = useState(false);
  const field = useRef<HTMLInputElement>(null);
  useEffect(() => field.current?.focus(), [renaming]);
  const store = async (name: string) => {
    setRenaming(false);
    await renameProject(card.id, name);
    await refreshCards();
  };
  const meta = [FORMAT_LABELS[card.format] ?? card.format, durationText(card.duration), updatedText(card.updated)].join(' · ');
  return (
    <li class={'card' + (selected ? ' chosen' : '')} data-project={card.id}>
      <button class="card-open" onClick={() => (selecting ? onToggle() : void openProjectById(card.id))} aria-label={card.name}>
        <Thumb card={card} />
        {typeof card.score === 'number' && (
          <span class={'badge ' + scoreClass(card.score)} title="Clip score out of 100">
            {Math.round(card.score)}
          </span>
        )}
        {selecting && <span class={'tick' + (selected ? ' on' : '')}>{selected && <Icon name="check" size={16} width={2.4} />}</span>}
      </button>
      <div class="card-text">
        {renaming ? (
          <input
            ref={field}
            class="field rename"
            defaultValue={card.name}
            onKeyDown={(e) => {
              if (e.key === 'Enter') void store(e.currentTarget.value);
              if (e.key === 'Escape') setRenaming(false);
            }}
            onBlur={(e) => renaming && void store(e.currentTarget.value)}
          />
        ) : (
          <strong class="card-name">{card.name}</strong>
        )}
        <span class="card-meta">{meta}</span>
      </div>
      {!selecting && (
        <button class="icon-btn sm" aria-label="More" onClick={() => setMenu(!menu)}>
          <Icon name="more" />
        </button>
      )}
      {menu && (
        <div class="menu" role="menu">
          <button role="menuitem" onClick={() => (setMenu(false), setRenaming(true))}>Rename</button>
          <button
            role="menuitem"
            onClick={async () => {
              setMenu(false);
              await copyProject(card.id);
              await refreshCards();
            }}
          >
            Make a copy
          </button>
          <button role="menuitem" class="danger-text" onClick={() => (setMenu(false), setAsking(true))}>
            Delete
          </button>
        </div>
      )}
      {asking && (
        <div class="confirm">
          <p>Delete “{card.name}”? Your original video is not touched.</p>
          <div class="row">
            <button class="btn sm ghost" onClick={() => setAsking(false)}>Cancel</button>
            <button
              class="btn sm danger"
              onClick={async () => {
                setAsking(false);
                await deleteProject(card.id);
                await refreshCards();
              }}
            >
              Delete
            </button>
          </div>
        </div>
      )}
    </li>
  );
}

export function ProjectsList() {
  const [selecting, setSelecting] = useState(false);
  const [chosen, setChosen] = useState<string[]>([]);
  const [quality, setQuality] = useState<Quality>('best');
  const list = cards.value;
  if (!list.length) return null;
  const toggle = (id: string) => setChosen((c) => (c.includes(id) ? c.filter((x) => x !== id) : [...c, id]));
  return (
    <section class="projects">
      <div class="section-head">
        <h2>Projects</h2>
        <div class="row">
          <ExportsPanel />
          <button class="btn sm ghost" onClick={() => (setSelecting(!selecting), setChosen([]))}>
            {selecting ? 'Done' : 'Select'}
          </button>
        </div>
      </div>
      <ul class="cards">
        {list.map((c) => (
          <Card key={c.id} card={c} selecting={selecting} selected={chosen.includes(c.id)} onToggle={() => toggle(c.id)} />
        ))}
      </ul>
      {selecting && chosen.length > 0 && (
        <div class="batchbar">
          <span>{chosen.length} selected</span>
          <div class="seg small">
            {(
              [
                ['best', 'Best'],
                ['hd', '1080p'],
                ['small', '720p'],
              ] as const
            ).map(([q, label]) => (
              <button key={q} class={q === quality ? 'on' : ''} onClick={() => setQuality(q)}>
                {label}
              </button>
            ))}
          </div>
          <button
            class="btn brand"
            onClick={async () => {
              for (const id of chosen) {
                const p = await loadProject(id);
                if (p) saveQueue.add(p, quality);
              }
              setSelecting(false);
              setChosen([]);
            }}
          >
            {'Save ' + (chosen.length === 1 ? 'video' : `${chosen.length} videos`)}
          </button>
        </div>
      )}
    </section>
  );
}
