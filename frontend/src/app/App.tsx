import { useEffect } from 'preact/hooks';
import { effect } from '@preact/signals';
import { saveSettings } from '../bridge';
import { CreateScreen } from '../screens/Create';
import { listenForDrops } from '../screens/pick';
import { screen, settings } from '../screens/state';
import { TabsScreen } from '../screens/Tabs';

export function App() {
  useEffect(() => listenForDrops(), []);
  useEffect(
    () =>
      effect(() => {
        const s = settings.value;
        const root = document.documentElement.classList;
        root.toggle('dark', s.theme !== 'light');
        root.toggle('light', s.theme === 'light');
        root.toggle('big', !!s.bigText);
        saveSettings(s);
      }),
    [],
  );
  return screen.value === 'create' ? <CreateScreen /> : <TabsScreen />;
}
