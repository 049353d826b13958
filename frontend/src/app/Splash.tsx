// The launch picture, once per page load.
import { useEffect, useState } from 'preact/hooks';
import { reducedMotion } from '../theme/motion';

export function Splash() {
  const still = reducedMotion();
  const [phase, setPhase] = useState<'in' | 'out' | 'gone'>('in');
  useEffect(() => {
    const out = setTimeout(() => setPhase('out'), still ? 700 : 1700);
    const gone = setTimeout(() => setPhase('gone'), still ? 950 : 2000);
    return () => (clearTimeout(out), clearTimeout(gone));
  }, []);
  if (phase === 'gone') return null;
  return (
    <div class={'splash' + (phase === 'out' ? ' out' : '')} aria-hidden="true">
      <img src={still ? '/brand/Logo-Dark.svg' : '/brand/Snipora.webp'} alt="" />
    </div>
  );
}
