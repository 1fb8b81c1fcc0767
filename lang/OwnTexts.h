#pragma once
// Texts of the setup's own that the language files do not carry, in both of its languages.

#include <string>

enum class TOwnText {
  WindowNotCreated,  // the wizard window could not be made; nothing was installed
  Switches,          // the list of the command line's switches (/?)
  BadCommandLine,    // before the argument that is not valid
  AnotherSetupRunning,  // "%s": the product's name
  LockUnavailable,      // another program holds the name of the one-setup-at-a-time lock
  ProgramFolderUntrusted,  // an existing program folder others than administrators can change
  LaterVersionInstalled,   // "%s": the product's name, the installed version, this setup's version
  DamagedSetup,            // a payload resource differs from what the build recorded
  EarlierRunNotUndone,     // "%s": the product's name; an interrupted installation is not yet undone
  EarlierRunUntrusted,     // "%s": the product's name; the journal a run left cannot be trusted
  AdministratorRightsNeeded,  // "%s": the product's name; below Windows 6 without administrator rights
  ProgramFolderNotLocal,   // a program folder on a share, a network drive or a removable or optical disk
};

// The text in the language with the given code ("en", "cz"); English for any other code.
const wchar_t* OwnText(TOwnText id, const std::string& languageCode);
