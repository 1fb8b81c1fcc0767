#include "UnattendedSetup.h"

#include "ExitCodes.h"
#include "GlobalConfig.h"
#include "InstallEngine.h"
#include "SetupLog.h"
#include "SetupSession.h"
#include "langText.h"

namespace {

// Each step of a run nobody watches is in the log already (the files, links, registration).
class TUnwatchedProgress : public TInstallProgress {
public:
  void Started() override {}
  void StepDone(int) override {}
};

}  // namespace

int RunUnattended(const TSetupOptions& options, const TWindowsVersion& windows, const TUserAccount& user,
                  TInstallScope scope) {
  SelectSetupLanguage();
  LogLine("Language: " + LanguageManager->CurrentCode());
  TUnattendedQuestions questions;
  TSetupSession session(questions, windows, user, scope);
  session.SetUnattended(true);
  // What the wizard does when clicked straight through with its defaults, as the command line
  // presets them.
  TChoices choices;
  choices.folders = session.DefaultFolders();
  if (!options.programFolder.empty()) choices.folders.program = options.programFolder;
  choices.audio = AudioChoicesFromSettings(GlobalConfig->Settings());
  choices.finish = {false, options.desktopLink, options.quickLaunchLink};
  // The one guard of this run: an error goes to the log and to the exit code, never to a box.
  try {
    switch (session.PrepareUnattended(choices)) {
      case TSetupSession::prReady: break;
      case TSetupSession::prGivenUp: return ecRecorderRunning;
      case TSetupSession::prBadFolders:
      case TSetupSession::prFolderChanged: return ecInstallFailed;
    }
    session.InstallationStarted();
    TInstallEngine engine(session.Target());
    TUnwatchedProgress progress;
    session.InstallationEnded(engine.Run(progress));
    session.Finish(choices.finish);  // after a failure there is nothing to link to
  } catch (const std::exception& error) {
    LogLine(std::string("Error: ") + error.what());
    return ecInstallFailed;
  }
  return session.ExitCode();
}
