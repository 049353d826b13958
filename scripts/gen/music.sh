#!/usr/bin/env bash
# Makes the built-in music library: short synthesised loops in several moods and tempos,
# written with their catalogue and licence page into frontend/public/music/. The tracks are
# the project's own work, so the catalogue says so. Safe to run again (an existing,
# complete library is kept). Needs sox and ffmpeg.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-"$root/frontend/public/music"}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# file|title|mood|genre|energy|bpm|voice|tags|chords (each chord: notes joined by +)
tracks=(
  "bright-steps|Bright Steps|upbeat|pop|0.7|118|pluck|vlog promo|C4+E4+G4 G3+B3+D4 A3+C4+E4 F3+A3+C4"
  "high-gear|High Gear|energetic|electronic|0.9|132|square|promo|A3+C4+E4 F3+A3+C4 C4+E4+G4 G3+B3+D4"
  "slow-sunday|Slow Sunday|chill|lofi|0.3|84|sine|vlog family|D4+F4+A4 G3+B3+D4 C4+E4+G4 A3+C4+E4"
  "wide-horizon|Wide Horizon|cinematic|orchestral|0.55|72|triangle|travel nature|A3+C4+E4 F3+A3+C4 G3+B3+D4 E3+G3+B3"
  "still-water|Still Water|calm|ambient|0.15|64|sine|nature|C4+E4+G4 A3+C4+E4 F3+A3+C4 G3+B3+D4"
  "clear-plan|Clear Plan|corporate|acoustic|0.5|104|pluck|promo|F3+A3+C4 C4+E4+G4 G3+B3+D4 C4+E4+G4"
  "first-light|First Light|inspiring|piano|0.6|96|pluck|travel|C4+E4+G4 A3+C4+E4 F3+A3+C4 G3+B3+D4"
  "good-news|Good News|happy|tropical|0.75|112|triangle|family vlog|G3+B3+D4 C4+E4+G4 D4+F#4+A4 G3+B3+D4"
  "pixel-party|Pixel Party|fun|chiptune|0.85|140|square|family|C4+E4+G4 F3+A3+C4 G3+B3+D4 C4+E4+G4"
  "long-letter|Long Letter|emotional|piano|0.35|70|sine|family|A3+C4+E4 F3+A3+C4 C4+E4+G4 G3+B3+D4"
  "night-drive|Night Drive|energetic|house|0.8|124|sawtooth|promo|E3+G3+B3 C4+E4+G4 D4+F#4+A4 B3+D4+F#4"
  "soft-landing|Soft Landing|chill|lullaby|0.2|76|triangle|family nature|F3+A3+C4 C4+E4+G4 D4+F4+A4 A#3+D4+F4"
)

# The catalogue is written last, so with it and every track there the library is complete.
complete=1
[ -f "$out/catalog.json" ] || complete=0
for row in "${tracks[@]}"; do [ -f "$out/${row%%|*}.mp3" ] || complete=0; done
[ $complete -eq 1 ] && exit 0

catalog="$work/catalog.json"
licences="$work/LICENCES.md"
{
  echo '{'
  echo '  "about": "Every track of this library is Snipora'"'"'s own: made by the project'"'"'s generator (scripts/gen/music.sh) from synthesised tones, and dedicated to the public domain under CC0 1.0 by the Snipora project.",'
  echo '  "tracks": ['
} > "$catalog"
{
  echo '# Snipora music library'
  echo
  echo "Every track here is the Snipora project's own work: each is made when the front end is set up, by the project's"
  echo "generator (scripts/gen/music.sh), from synthesised tones only; no recording or sample from anyone else is used."
  echo 'The Snipora project dedicates the tracks to the public domain under CC0 1.0, so they may be used in any video, also'
  echo 'commercially, without attribution.'
  echo
  echo '| File | Title | Author | Source page |'
  echo '|---|---|---|---|'
} > "$licences"

first=1
for row in "${tracks[@]}"; do
  IFS='|' read -r file title mood genre energy bpm voice tags chords <<<"$row"
  beat=$(awk -v b="$bpm" 'BEGIN { printf "%.4f", 60 / b }')
  parts=()
  n=0
  for bar in 1 2; do
    for chord in $chords; do
      IFS='+' read -r a b c <<<"$chord"
      for step in 1 2 3 4; do
        n=$((n + 1))
        piece="$work/$file-$n.wav"
        # The chord on every beat, a low root on the first; energy sets the loudness.
        root_note=$a
        if [ "$step" -eq 1 ]; then
          sox -q -V1 -n -r 44100 -c 4 -t wav - synth "$beat" "$voice" "$a" "$voice" "$b" "$voice" "$c" sine "${root_note%[0-9]}2" |
            sox -q -V1 - -c 1 "$piece" remix - fade q 0.005 "$beat" 0.08 gain -n -9
        else
          sox -q -V1 -n -r 44100 -c 3 -t wav - synth "$beat" "$voice" "$a" "$voice" "$b" "$voice" "$c" |
            sox -q -V1 - -c 1 "$piece" remix - fade q 0.005 "$beat" 0.12 gain -n -12
        fi
        parts+=("$piece")
      done
    done
  done
  sox -q "${parts[@]}" "$work/$file.wav" gain -n -3 fade t 0.05 0 0.4
  ffmpeg -v error -y -i "$work/$file.wav" -ac 1 -ar 44100 -c:a libmp3lame -b:a 64k "$work/$file.mp3"
  mv "$work/$file.mp3" "$out/$file.mp3"
  tag_json=""
  for t in $tags; do tag_json="$tag_json${tag_json:+, }\"$t\""; done
  [ $first -eq 1 ] || echo '    ,' >> "$catalog"
  first=0
  cat >> "$catalog" <<JSON
    {"file": "$file.mp3", "title": "$title", "mood": "$mood", "credit": "$title by Snipora (CC0, the project's own)", "genre": "$genre", "energy": $energy, "bpm": $bpm, "tags": [$tag_json]}
JSON
  echo "| $file.mp3 | $title | Snipora | made by scripts/gen/music.sh |" >> "$licences"
done
{ echo '  ]'; echo '}'; } >> "$catalog"
mv "$licences" "$out/LICENCES.md"
mv "$catalog" "$out/catalog.json"
