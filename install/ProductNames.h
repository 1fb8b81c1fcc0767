#pragma once
// The product's names, the one home of each: the setup and the payload programs use them
// by name. Each comes as ANSI text (Name) and as UTF-16 text (NameW); all are ASCII.

#define RZ_PRODUCT_TEXT(name, text)          \
  inline constexpr char name[] = text;       \
  inline constexpr wchar_t name##W[] = L"" text;

// Caption of every message box, the program group, the recorder's links, and the
// argument of every "%s" in the wizard's texts.
RZ_PRODUCT_TEXT(ProductName, "Quorvel Palvo Recorder")
RZ_PRODUCT_TEXT(ProgramGroupName, "Quorvel Palvo Recorder")
RZ_PRODUCT_TEXT(RecorderLinkName, "Quorvel Palvo Recorder")
RZ_PRODUCT_TEXT(UninstallLinkName, "Uninstall Quorvel Palvo Recorder")
RZ_PRODUCT_TEXT(WebsiteLinkName, "Quorvel Recorder Website")

// The product's entry in Windows' list of installed programs, under HKEY_LOCAL_MACHINE
// (a 32-bit program's view of it on 64-bit Windows); its key name is the product code.
RZ_PRODUCT_TEXT(UninstallEntryKey,
                "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{5B0E6C1A-7D42-4F3B-9A8E-2C61D5F0B7E4}")
RZ_PRODUCT_TEXT(ProductCode, "{5B0E6C1A-7D42-4F3B-9A8E-2C61D5F0B7E4}")
RZ_PRODUCT_TEXT(Publisher, "Quorvel")

// The current user's key whose values name the desktop, "Programs" and "AppData" folders.
RZ_PRODUCT_TEXT(ShellFoldersKey, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders")
// The Quick Launch folder under "AppData".
RZ_PRODUCT_TEXT(QuickLaunchSubPath, "Microsoft\\Internet Explorer\\Quick Launch")

// Held by the recorder while it runs.
RZ_PRODUCT_TEXT(RecorderMutexName, "R.PalvoMutex")
// Held by the setup while it runs, in every session of the machine: one setup at a time. The
// lock lives in a private namespace whose boundary is the Administrators group; where the
// system has no such namespaces, under the global name, owned by the Administrators group.
RZ_PRODUCT_TEXT(SetupLockNamespace, "REzezuSetup")
RZ_PRODUCT_TEXT(SetupLockName, "REzezuSetup\\Running")
RZ_PRODUCT_TEXT(SetupMutexName, "Global\\REzezuSetup.Running")
// The journal of an installation in progress: its file in the program folder, named under
// HKEY_LOCAL_MACHINE (InstallJournal.h).
RZ_PRODUCT_TEXT(SetupJournalKey, "Software\\Quorvel\\Palvo Recorder\\Setup journal")
RZ_PRODUCT_TEXT(JournalFileName, "install.journal")
// The choices of an installation for all users, which each user's recorder takes as its
// settings the first time it starts, under HKEY_LOCAL_MACHINE.
RZ_PRODUCT_TEXT(MachineDefaultsKey, "Software\\Quorvel\\Palvo Recorder\\Defaults")
// The COM class of accpal.dll and its ProgID, under HKEY_LOCAL_MACHINE (PalvoAccess.h).
#define RZ_COM_CLASS_ID "{E55F7C0F-6AC9-4B5C-825C-C8DA84578FE2}"
#define RZ_COM_PROG_ID "Palvo.Access"
RZ_PRODUCT_TEXT(ComClassKey, "Software\\Classes\\CLSID\\" RZ_COM_CLASS_ID)
RZ_PRODUCT_TEXT(ComProgIdKey, "Software\\Classes\\" RZ_COM_PROG_ID)
// Where Windows keeps the files to rename or delete at its next start.
RZ_PRODUCT_TEXT(SessionManagerKey, "System\\CurrentControlSet\\Control\\Session Manager")
RZ_PRODUCT_TEXT(PendingRenamesValue, "PendingFileRenameOperations")
// The record of what the setup installed, in the program folder (InstallRecord.h).
RZ_PRODUCT_TEXT(InstallRecordName, "uninstall.dat")
// The recorder's settings, under HKEY_CURRENT_USER.
RZ_PRODUCT_TEXT(SettingsKeyPath, "Software\\microsoft\\rezezu\\")

#undef RZ_PRODUCT_TEXT
