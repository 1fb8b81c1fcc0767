#pragma once
// One installation from the first page to the last, without a window: the page sequence, the
// checks of the chosen folders, the running recorder, what success and failure leave behind
// (the outcome and its exit code, the log) and the finish actions. The wizard (TFormMain) is
// its view: it turns its controls into choices and shows the session's page; a silent run
// (UnattendedSetup.h) drives it alone. The installation engine runs outside it: the driver
// starts it with the session's target and tells the session of its begin and its end.
#include <windows.h>

#include <cstdint>
#include <string>

#include "Choices.h"
#include "InstallEngine.h"
#include "ProgramFolder.h"
#include "UserAccount.h"
#include "WindowsVersion.h"

// The wizard's pages, in their order.
enum TWizardPage : std::uint8_t { wpWelcome, wpFolders, wpAudioFormat, wpProgress, wpFinish };

// A question the session asks, with the answer it takes when nobody can be asked.
struct TQuestion {
  std::wstring text;
  UINT type;       // the message box's buttons and icon (MB_...)
  int unattended;  // the button that stands for no answer (IDOK, IDCANCEL, ...)
};

// Who answers the session's questions: the user through the wizard's message boxes, or, in a
// silent run, the unattended answer of each question.
class TSetupQuestions {
public:
  virtual ~TSetupQuestions() = default;
  // The button pressed (IDOK, IDCANCEL, IDRETRY, ...).
  virtual int Ask(const TQuestion& question) = 0;
};

// Nobody to ask: each question goes to the log and gets its unattended answer.
class TUnattendedQuestions : public TSetupQuestions {
public:
  int Ask(const TQuestion& question) override;
};

// Only Simplified Chinese changes the setup's language; every other locale gets English,
// whatever the settings chose.
void SelectSetupLanguage();

// The folders a first look at the folder page shows: the program folder under Program Files,
// the record folders under the user's documents (made when missing, with the user's rights).
TFolderChoices DefaultFolderChoices(const TUserAccount& user);

class TSetupSession {
public:
  // `user` is the user whose part the installation is (not taken for all users); it must outlive
  // the session.
  TSetupSession(TSetupQuestions& questions, const TWindowsVersion& windows, const TUserAccount& user,
                TInstallScope scope = isUser);
  TSetupSession(const TSetupSession&) = delete;
  TSetupSession& operator=(const TSetupSession&) = delete;

  TWizardPage Page() const { return FPage; }
  const TWindowsVersion& Windows() const { return FWindows; }
  const TUserAccount& User() const { return FUser; }
  TInstallScope Scope() const { return FScope; }
  // For the user, but nobody's rights to do the user's part with (no shell, only an elevated
  // token): the program group, the links, the record folders and the settings are left out.
  bool UserPartLeftOut() const { return FScope == isUser && !FUser.Taken(); }
  // The folders the folder page shows first (DefaultFolderChoices; for all users the record
  // folders under the installing account's documents are named, not made: each user's are).
  TFolderChoices DefaultFolders() const;
  // No question is shown: the unattended answers are taken, and the recorder is never started.
  void SetUnattended(bool unattended) { FUnattended = unattended; }
  bool Unattended() const { return FUnattended; }

  // Next on the welcome page.
  void ShowFolders();
  // Previous: back from the folder page or the audio page.
  void Back();
  // Next on the folder page: the folder checks (the folders made full, missing ones made, the
  // record folders with the user's rights, a bad or untrusted one reported); on to the audio
  // page when they hold. The program folder is held from here on.
  bool AcceptFolders(const TFolderChoices& folders);
  // A missing folder chosen in the folder dialog: the program folder made as the folder checks
  // make a typed one (protected outside Program Files), a record folder with the user's rights.
  // False when it is not made; the program folder only on a local fixed disk.
  bool MakeChosenFolder(const std::wstring& folder, bool programFolder);
  // The folders as the checks took them (full).
  const TFolderChoices& AcceptedFolders() const { return FAccepted; }

  enum TPreparation { prReady, prGivenUp, prFolderChanged, prBadFolders };
  // Next on the audio page: takes the choices, waits while the recorder runs (Retry or Cancel;
  // unattended: Cancel) and makes sure the program folder is still the one checked. prReady:
  // the driver starts the engine now, with Target().
  TPreparation PrepareInstallation(const TChoices& choices);
  // Without questions, from the first page: the folder checks and the preparation.
  TPreparation PrepareUnattended(const TChoices& choices);
  // What the engine installs for.
  TInstallTarget Target();
  // The engine has begun (the progress page).
  void InstallationStarted();
  // The engine's last word (the finish page): the installation complete, or all of it undone.
  void InstallationEnded(bool installed);
  // The finish actions after a complete installation: the recorder started (when asked, below
  // Windows 6, never unattended), the desktop and Quick Launch links; after a failure there is
  // nothing to start or link to. Raises ESetupError when there is no shell-link object.
  void Finish(const TFinishChoices& finish);
  // True once the installation is complete.
  bool Installed() const { return FOutcome == ocInstalled; }

  // True from the engine's begin until its last word.
  bool InstallationRunning() const { return FRunning; }
  // The exit code for how the session has ended so far (ExitCodes.h).
  int ExitCode() const;
  // The program folder of the installation, as the engine and the settings take it (ANSI).
  std::string TargetFolder() const;
  // The recorder in the program folder.
  std::string RecorderExePath() const;
  const TChoices& Choices() const { return FChoices; }

private:
  int Ask(const std::wstring& text, UINT type, int unattended);
  TFolderVerdict AcceptProgramFolder(const std::wstring& folder, bool& bad);
  // For all users: record folders left at their defaults are each user's, and the machine
  // defaults say so.
  bool RecordFoldersAreEachUsers(const TFolderChoices& folders) const;

  TSetupQuestions& FQuestions;
  const TWindowsVersion& FWindows;
  const TUserAccount& FUser;
  TInstallScope FScope;
  TWizardPage FPage = wpWelcome;
  TChoices FChoices;
  TFolderChoices FAccepted;
  TProgramFolder FProgramFolder;
  std::wstring FMadeProgramFolder;  // the program folder the folder checks made, if they made one
  bool FUnattended = false;
  bool FRunning = false;
  enum TOutcome { ocNotInstalled, ocInstalled, ocFailed } FOutcome = ocNotInstalled;
};
