#pragma once
// One installation from the first page to the last, without a window: the page sequence, the
// checks of the chosen folders, the running recorder, what success and failure leave behind
// (the settings, the Programs and Features entry, the outcome and its exit code, the log)
// and the finish actions. The wizard (TFormMain) is its view: it turns its controls into
// choices and shows the session's page; a silent run (UnattendedSetup.h) drives it alone.
// The installation engine runs outside it: the driver starts it and tells the session of its
// begin and its end.
#include <windows.h>

#include <cstdint>
#include <string>

#include "Choices.h"
#include "InstallJournal.h"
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
// the record folders under the user's documents (made when missing).
TFolderChoices DefaultFolderChoices();

class TSetupSession {
public:
  TSetupSession(TSetupQuestions& questions, const TWindowsVersion& windows);
  TSetupSession(const TSetupSession&) = delete;
  TSetupSession& operator=(const TSetupSession&) = delete;

  TWizardPage Page() const { return FPage; }
  const TWindowsVersion& Windows() const { return FWindows; }

  // Next on the welcome page.
  void ShowFolders();
  // Previous: back from the folder page or the audio page.
  void Back();
  // Next on the folder page: the folder checks (missing folders are made, a bad or untrusted
  // one is reported); on to the audio page when they hold.
  bool AcceptFolders(const TFolderChoices& folders);

  enum TPreparation { prReady, prGivenUp, prNoJournal };
  // Next on the audio page: takes the choices, waits while the recorder runs (Retry or Cancel;
  // unattended: Cancel) and begins the installation's journal. prReady: the driver starts the
  // engine now, with Journal().
  TPreparation PrepareInstallation(const TChoices& choices);
  TInstallJournal& Journal() { return FJournal; }
  // The engine has begun (the progress page).
  void InstallationStarted();
  // The engine's last word (the finish page). After the engine's success the Programs and
  // Features entry is written; when all is in place the installation is complete and the
  // choices go into the settings. Otherwise everything the installation changed is undone.
  void InstallationEnded(bool engineSucceeded);
  // The finish actions after a complete installation: the recorder started (when asked, below
  // Windows 6), the desktop and Quick Launch links; after a failure there is nothing to start
  // or link to. Raises ESetupError when there is no shell-link object.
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

  TSetupQuestions& FQuestions;
  const TWindowsVersion& FWindows;
  TWizardPage FPage = wpWelcome;
  TChoices FChoices;
  TInstallJournal FJournal;
  std::wstring FMadeProgramFolder;  // the program folder the folder checks made, if they made one
  bool FRunning = false;
  enum TOutcome { ocNotInstalled, ocInstalled, ocFailed } FOutcome = ocNotInstalled;
};
