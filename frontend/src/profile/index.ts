// Profile, sign-in, account and the update bar.
export { Profile, SettingsSheet, Toggle } from './Profile';
export { SignInBlock } from './SignIn';
export { UpdateBar } from './UpdateBar';
export { startAccount, signIn, signOut, updater } from './account';
export { openServicePage, servicePageUrl } from './hosted';
