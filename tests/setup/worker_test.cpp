#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <tuple>
#include <utility>
#include <vector>

#include "EngineTestSupport.h"
#include "InstallJournal.h"
#include "PayloadTable.h"
#include "ProductWebsite.h"
#include "SetupError.h"
#include "SetupThread.h"
#include "ShellLinks.h"
#include "TUtils.h"
#include "TestPayloadClass.h"

namespace {

// Signals when the worker has deleted itself.
class TObservedSetupThread : public TSetupThread {
public:
  explicit TObservedSetupThread(HANDLE destroyed) : FDestroyed(destroyed) {}
  ~TObservedSetupThread() override { SetEvent(FDestroyed); }

private:
  HANDLE FDestroyed;
};

// Runs out of memory when it comes to one of the files.
class TOutOfMemoryEngine : public TInstallEngine {
public:
  using TInstallEngine::TInstallEngine;
  static constexpr const char* FailingFile = "vorbis";

protected:
  bool WritePayloadFile(const TPayloadFile& payload, const std::string& path) override {
    if (payload.baseName == std::string(FailingFile)) throw std::bad_alloc();
    return TInstallEngine::WritePayloadFile(payload, path);
  }
};

class TOutOfMemoryWorker : public TObservedSetupThread {
public:
  using TObservedSetupThread::TObservedSetupThread;
  static constexpr const char* FailingFile = TOutOfMemoryEngine::FailingFile;

protected:
  std::unique_ptr<TInstallEngine> MakeEngine() override { return std::make_unique<TOutOfMemoryEngine>(Target); }
};

// Replaces accpal.dll right after it was written and closed, before it is held, with another
// library that registers itself as well: what someone who could write there might try.
class TSwappingEngine : public TInstallEngine {
public:
  using TInstallEngine::TInstallEngine;

protected:
  bool WritePayloadFile(const TPayloadFile& payload, const std::string& path) override {
    const bool written = TInstallEngine::WritePayloadFile(payload, path);
    if (written && payload.role == prComServer)
      WriteWholeFile(path, ReadWholeFile(FixturePath("rz_test_com.dll")) + "swapped");
    return written;
  }
};

class TSwappingWorker : public TObservedSetupThread {
public:
  using TObservedSetupThread::TObservedSetupThread;

protected:
  std::unique_ptr<TInstallEngine> MakeEngine() override { return std::make_unique<TSwappingEngine>(Target); }
};

// A worker the system will not let run.
class TUnstartableWorker : public TObservedSetupThread {
public:
  using TObservedSetupThread::TObservedSetupThread;
  bool Resume() override { return false; }
};

// Message, wParam and lParam as the window received them.
typedef std::vector<std::tuple<UINT, WPARAM, LPARAM>> TMessageList;

TMessageList Received(const TMessageRecorder& recorder) {
  TMessageList list;
  for (const TRecordedMessage& m : recorder.Messages()) list.push_back({m.message, m.wParam, m.lParam});
  return list;
}

// STARTED twice, then the steps from 1 to lastStep, then the final message; every lParam 0.
TMessageList Expected(int lastStep, UINT ending) {
  TMessageList list = {{WM_SETUP_STARTED, 0, 0}, {WM_SETUP_STARTED, 0, 0}};
  for (int step = 1; step <= lastStep; ++step) list.push_back({WM_SETUP_STEP, step, 0});
  list.push_back({ending, ending == WM_SETUP_FAILED ? 1 : 0, 0});
  return list;
}

const DWORD WorkerRunLimitMs = 240000;  // below the test's own limit (tests/setup/CMakeLists.txt)

// Runs one installation into `folder` and returns the messages the window received.
template <class TWorker = TObservedSetupThread>
TMessageRecorder* RunSetup(const std::string& folder,
                           std::function<void(UINT message, WPARAM wParam)> onMessage = nullptr) {
  auto* recorder = new TMessageRecorder;
  recorder->onMessage = std::move(onMessage);
  HANDLE destroyed = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  TTestTarget target(folder);
  EXPECT_TRUE(target.Ready());
  auto* thread = new TWorker(destroyed);
  thread->Target = target.target;
  thread->NotifyWindow = recorder->Window();
  thread->Start();
  // Only a hang should end this wait: one run of the 32-bit build under qemu-i386 takes 14 s
  // alone here and 42 s with six side by side, and CI starts them beside a release build.
  const DWORD started = GetTickCount();
  EXPECT_TRUE(recorder->PumpUntilFinished(destroyed, WorkerRunLimitMs))
      << "the run did not end, or the worker did not free itself, within " << (GetTickCount() - started) << " ms";
  CloseHandle(destroyed);
  EXPECT_FALSE(TInstallJournal::Left()) << "the run commits or undoes what it did";
  return recorder;
}

std::string ProgramGroup() {
  return GetShellFolder("Programs") + "\\Quorvel Palvo Recorder";
}

bool PayloadClassCreatable() {
  IUnknown* object = nullptr;
  CoInitialize(nullptr);
  HRESULT result =
      CoCreateInstance(PayloadClassId, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&object));
  if (object) object->Release();
  CoUninitialize();
  return SUCCEEDED(result);
}

void ExpectPayloadWritten(const std::string& folder) {
  for (size_t i = 0; i < PayloadFileCount; ++i) {
    const TPayloadFile& file = PayloadFiles[i];
    std::string expected = ResourceBytes(file.resourceName);
    ASSERT_FALSE(expected.empty()) << file.resourceName;
    EXPECT_EQ(ReadWholeFile(folder + "\\" + file.baseName + file.extension), expected) << file.baseName;
  }
}

}  // namespace

TEST(SetupThread, SuccessfulRun) {
  std::string folder = FreshFolder("worker_ok");
  ASSERT_FALSE(PayloadClassCreatable());
  std::unique_ptr<TMessageRecorder> recorder(RunSetup(folder));

  EXPECT_EQ(Received(*recorder), Expected(SETUP_STEP_COUNT, WM_SETUP_DONE));
  ASSERT_FALSE(recorder->Messages().empty());
  EXPECT_FALSE(recorder->Messages()[0].fromOtherThread) << "the first STARTED comes from Start";
  for (size_t i = 1; i < recorder->Messages().size(); ++i) EXPECT_TRUE(recorder->Messages()[i].fromOtherThread);

  ExpectPayloadWritten(folder);

  struct Link {
    const char* name;
    std::string target;
  } links[] = {
      {"Quorvel Palvo Recorder", folder + "\\PalvoRecorder.exe"},
      {"Quorvel Recorder Website", PRODUCT_WEBSITE},
      {"Uninstall Quorvel Palvo Recorder", folder + "\\uninstall.exe"},
  };
  for (const Link& l : links) {
    TLinkInfo link = ReadShellLink(ProgramGroup() + "\\" + l.name + ".lnk");
    ASSERT_TRUE(link.loaded) << l.name;
    std::string workingFolder = l.target.substr(0, l.target.find_last_of("\\:") + 1);
    // A link to a web address names it as its item; a link to a file, by its path.
    if (l.target == PRODUCT_WEBSITE) {
      EXPECT_EQ(link.address, l.target) << l.name;
    } else {
      EXPECT_EQ(link.target, l.target) << l.name;
    }
    EXPECT_EQ(link.workingFolder, workingFolder) << l.name;
    EXPECT_EQ(link.description, "Record Palvo Call and do more.") << l.name;
  }
  EXPECT_EQ(ReadShellLink(ProgramGroup() + "\\Quorvel Recorder Website.lnk").workingFolder,
            std::string(PRODUCT_WEBSITE).substr(0, std::string(PRODUCT_WEBSITE).find(':') + 1));

  EXPECT_TRUE(PayloadClassCreatable());
}

TEST(SetupThread, TargetFolderEndingInBackslashAndOlderFiles) {
  std::string folder = FreshFolder("worker_slash");
  for (size_t i = 0; i < PayloadFileCount; ++i) {
    const TPayloadFile& file = PayloadFiles[i];
    WriteWholeFile(folder + "\\" + file.baseName + file.extension,
                   std::string(ResourceBytes(file.resourceName).size() + 4096, 'o'));
  }
  std::unique_ptr<TMessageRecorder> recorder(RunSetup(folder + "\\"));
  EXPECT_EQ(Received(*recorder), Expected(SETUP_STEP_COUNT, WM_SETUP_DONE));
  ExpectPayloadWritten(folder);
  EXPECT_EQ(ReadShellLink(ProgramGroup() + "\\Quorvel Palvo Recorder.lnk").target, folder + "\\PalvoRecorder.exe");
}

// A file that cannot be written fails the run at once: no file after it, no links, no
// registration, and the files before it undone.
TEST(SetupThread, HeldCodecLibraryFailsTheRun) {
  std::string folder = FreshFolder("worker_lame");
  std::string lame = folder + "\\lame_enc.dll";
  WriteWholeFile(lame, "old encoder");
  THolder holder(lame);
  ASSERT_TRUE(holder.Holding());
  std::unique_ptr<TMessageRecorder> recorder(RunSetup(folder));
  holder.Release();
  EXPECT_EQ(Received(*recorder), Expected(3, WM_SETUP_FAILED)) << "lame_enc.dll is the fourth";
  EXPECT_EQ(ReadWholeFile(lame), "old encoder");
  EXPECT_FALSE(PathExists(folder + "\\uninstall.exe")) << "written before it, and undone";
  EXPECT_FALSE(PathExists(ProgramGroup() + "\\Quorvel Palvo Recorder.lnk"));
  EXPECT_FALSE(PayloadClassCreatable());
}

TEST(SetupThread, HeldComLibraryFailsTheRun) {
  std::string folder = FreshFolder("worker_accpal");
  std::string accpal = folder + "\\accpal.dll";
  WriteWholeFile(accpal, "old library");
  THolder holder(accpal);
  ASSERT_TRUE(holder.Holding());
  std::unique_ptr<TMessageRecorder> recorder(RunSetup(folder));
  holder.Release();
  EXPECT_EQ(Received(*recorder), Expected(1, WM_SETUP_FAILED)) << "accpal.dll is the second";
  EXPECT_EQ(ReadWholeFile(accpal), "old library");
  EXPECT_FALSE(PayloadClassCreatable());
}

// Without the shell's link class the shortcut phase raises: no step 12, no registration.
TEST(SetupThread, MissingShellLinkClassFailsTheRun) {
  ASSERT_EQ(RegDeleteTreeA(HKEY_LOCAL_MACHINE, "Software\\Classes\\CLSID\\{00021401-0000-0000-C000-000000000046}"),
            ERROR_SUCCESS);
  std::string folder = FreshFolder("worker_nolink");
  std::unique_ptr<TMessageRecorder> recorder(RunSetup(folder));
  EXPECT_EQ(Received(*recorder), Expected(STEP_PROGRAM_GROUP - 1, WM_SETUP_FAILED));
  EXPECT_FALSE(PathExists(ProgramGroup() + "\\Quorvel Palvo Recorder.lnk"));
  EXPECT_FALSE(PayloadClassCreatable());
  EXPECT_THROW(TUtils::CreateDesktopShortcut(folder + "\\PalvoRecorder.exe"), ESetupError);
}

// accpal.dll runs elevated when it registers itself: from its writing until then nobody may
// replace, change or remove it; afterwards it is an ordinary file again.
TEST(SetupThread, ComLibraryStaysAsWrittenUntilItIsRegistered) {
  std::string folder = FreshFolder("worker_hold");
  const std::string accpal = folder + "\\accpal.dll";
  auto changeable = [&] {
    HANDLE file = CreateFileA(accpal.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    const bool renamed = MoveFileExA(accpal.c_str(), (accpal + ".swap").c_str(), 0) != FALSE;
    if (renamed) MoveFileExA((accpal + ".swap").c_str(), accpal.c_str(), 0);
    return file != INVALID_HANDLE_VALUE || renamed;
  };
  std::vector<std::pair<UINT, bool>> seen;  // (message, whether accpal.dll could be changed)
  std::unique_ptr<TMessageRecorder> recorder(RunSetup(folder, [&](UINT message, WPARAM step) {
    if ((message == WM_SETUP_STEP && (step == 2 || step == STEP_PROGRAM_GROUP)) || message == WM_SETUP_DONE)
      seen.emplace_back(message == WM_SETUP_STEP ? static_cast<UINT>(step) : message, changeable());
  }));
  EXPECT_EQ(Received(*recorder), Expected(SETUP_STEP_COUNT, WM_SETUP_DONE));
  const std::vector<std::pair<UINT, bool>> expected = {{2, false}, {STEP_PROGRAM_GROUP, false}, {WM_SETUP_DONE, true}};
  EXPECT_EQ(seen, expected) << "held from step 2 (written) to the registration, released before the end";
  EXPECT_TRUE(PayloadClassCreatable());
}

// A library that is not what was written is never held, loaded or registered: the run fails
// and is undone.
TEST(SetupThread, ComLibraryChangedBeforeItIsHeldFailsTheRun) {
  std::string folder = FreshFolder("worker_swap");
  std::unique_ptr<TMessageRecorder> recorder(RunSetup<TSwappingWorker>(folder));
  ASSERT_FALSE(recorder->Messages().empty());
  EXPECT_EQ(recorder->Messages().back().message, static_cast<UINT>(WM_SETUP_FAILED));
  EXPECT_FALSE(PathExists(folder + "\\accpal.dll"));
  EXPECT_FALSE(PathExists(ProgramGroup() + "\\Quorvel Palvo Recorder.lnk"));
  EXPECT_FALSE(PayloadClassCreatable());
}

// Whatever ends the run early, the window hears exactly one last word and the worker is gone.
TEST(SetupThread, RunThatRaisesWhileWritingFilesEndsWithFailure) {
  std::string folder = FreshFolder("worker_nomemory");
  std::unique_ptr<TMessageRecorder> recorder(RunSetup<TOutOfMemoryWorker>(folder));
  int lastStep = 0;
  for (size_t i = 0; i < PayloadFileCount && PayloadFiles[i].baseName != std::string(TOutOfMemoryWorker::FailingFile); ++i)
    if (PayloadFiles[i].step != 0) lastStep = PayloadFiles[i].step;
  ASSERT_GT(lastStep, 0);
  EXPECT_EQ(Received(*recorder), Expected(lastStep, WM_SETUP_FAILED));
  EXPECT_FALSE(PathExists(ProgramGroup() + "\\Quorvel Palvo Recorder.lnk"));
  EXPECT_FALSE(PayloadClassCreatable());
}

TEST(SetupThread, WorkerThatCannotStartEndsWithFailure) {
  std::string folder = FreshFolder("worker_unstartable");
  std::unique_ptr<TMessageRecorder> recorder(RunSetup<TUnstartableWorker>(folder));
  const TMessageList expected = {{WM_SETUP_STARTED, 0, 0}, {WM_SETUP_FAILED, 1, 0}};
  EXPECT_EQ(Received(*recorder), expected);
  EXPECT_FALSE(PathExists(folder + "\\PalvoRecorder.exe"));
}
