// Profile, sign-in, account and the update bar.
export { Profile, SettingsSheet } from './Profile';
export { UpdateBar } from './UpdateBar';
export { startAccount } from './account';
export { openServicePage } from './hosted';
