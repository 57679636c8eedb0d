// What an import needs beyond the file pick: reading and checking the backup,
// choosing the account, applying it. Loaded when an import starts.
export { chooseBackupAccount } from './backup/account-dialog';
export { IMPORT_DONE_TOAST, importAsNewProfile, importIntoSignedInProfile } from './backup/import-flow';
