// The application root: one screen at a time, the settings on the document, back and history.
import { useEffect } from 'preact/hooks';
import { effect } from '@preact/signals';
import { saveSettings } from '../bridge';
import { CreateScreen } from '../screens/Create';
import { MakingScreen } from '../screens/Making';
import { listenForDrops } from '../screens/pick';
import { TabsScreen } from '../screens/Tabs';
import { job, mergeSettings, openProject, planRequest, relinkProject, screen, settings, settingsSheet, tab } from '../screens/state';
import { SettingsSheet, startAccount } from '../profile';
import { ErrorBoundary } from './Boundary';
import { PlanSheet } from '../screens/PlanSheet';
import { Editor } from '../editor/Editor';
import { RelinkSheet } from './Relink';
import { applySettings, closeBrokenProject, goBack, installBack, keepHistory, leaveEditor, showTabs, startUp, takeFoundVideo } from './root';
import { FinderScreen, FinderToast, type ReadyMontage } from '../screens/finder/Finder';
import { TakesScreen } from '../screens/takes/Takes';

// A finished montage opens on the create screen as the new video.
const openMontage = (m: ReadyMontage) =>
  takeFoundVideo({ src: { name: m.src.name, path: m.src.path, url: m.src.url }, style: m.style, format: m.format, name: m.name, title: m.title, note: m.note });

export function App() {
  useEffect(() => {
    void startUp();
    const stopAccount = startAccount();
    const stopDrops = listenForDrops();
    const stopBack = installBack();
    let token = !!settings.value.licence;
    const stopSettings = effect(() => {
      const s = settings.value;
      applySettings(s);
      saveSettings(s);
      if (s.licence && !token) showTabs('projects');
      token = !!s.licence;
    });
    const stopHistory = effect(() => {
      void screen.value;
      void tab.value;
      void settingsSheet.value;
      void relinkProject.value;
      keepHistory();
    });
    return () => {
      stopAccount();
      stopDrops();
      stopBack();
      stopSettings();
      stopHistory();
    };
  }, []);

  const s = screen.value;
  const plan = planRequest.value;
  let body;
  if (s === 'editor' && openProject.value) {
    body = (
      <ErrorBoundary where="editor" home={closeBrokenProject}>
        <Editor key={openProject.value.id} project={openProject.value} onBack={() => void leaveEditor()} onChange={(p) => (openProject.value = p)} onSettings={() => (settingsSheet.value = true)} />
      </ErrorBoundary>
    );
  } else if (s === 'making' && job.value) body = <MakingScreen />;
  else if (s === 'find') body = <FinderScreen onBack={goBack} onReady={openMontage} />;
  else if (s === 'takes') body = <TakesScreen settings={settings.value} onBack={goBack} onReady={openMontage} />;
  else if (s === 'create') body = <CreateScreen />;
  else body = <TabsScreen />;
  return (
    <>
      {body}
      {s !== 'find' && s !== 'takes' && <FinderToast onOpen={openMontage} onFind={() => (screen.value = 'find')} />}
      {settingsSheet.value && <SettingsSheet s={settings.value} merge={mergeSettings} onClose={() => (settingsSheet.value = false)} />}
      <RelinkSheet />
      {plan && <PlanSheet plan={plan.plan} own={plan.own} up={plan.up} onDone={plan.done} />}
    </>
  );
}
