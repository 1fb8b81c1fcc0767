#pragma once
// One setup at a time on the machine, by a lock that only administrators can hold: a standard
// user who made an object of the lock's name beforehand neither stops every later setup nor
// lets one run without the lock.
//
// The lock is a mutex in a private namespace whose boundary is the Administrators group
// (Windows Vista and later). A system without private namespaces gets the global name,
// created owned by the Administrators group; an object of that name owned by anyone else is
// not another setup, and the lock cannot be had.

// What the system answers to each step of taking the lock (the Win32 side: TSetupLock).
class TSetupLockSystem {
public:
  virtual ~TSetupLockSystem() = default;

  enum TNamespace { nsCreated, nsOpened, nsUnavailable, nsFailed };
  // The private namespace of the lock; nsUnavailable where the system has none.
  virtual TNamespace MakeNamespace() = 0;
  enum TObject { obCreated, obExisted, obFailed };
  // The lock, in the namespace or else under the global name, made owned by the Administrators
  // group and open to them and SYSTEM alone.
  virtual TObject MakeLockObject(bool inNamespace) = 0;
  // Whether the lock object that existed is owned by the Administrators group or SYSTEM.
  virtual bool ExistingLockOwnedByAdministrators() = 0;
};

enum TSetupLockState {
  lkHeld,            // this setup holds the lock
  lkAnotherSetup,    // another setup holds it
  lkUnavailable,     // the lock cannot be had: never taken for "no other setup"
};

TSetupLockState TakeSetupLock(TSetupLockSystem& system);

#ifdef _WIN32
#include <windows.h>

// The lock of this process, held from construction until destruction.
class TSetupLock : private TSetupLockSystem {
public:
  TSetupLock();
  ~TSetupLock() override;
  TSetupLock(const TSetupLock&) = delete;
  TSetupLock& operator=(const TSetupLock&) = delete;
  TSetupLockState State() const { return FState; }

private:
  TNamespace MakeNamespace() override;
  TObject MakeLockObject(bool inNamespace) override;
  bool ExistingLockOwnedByAdministrators() override;

  HANDLE FBoundary = nullptr;
  HANDLE FNamespace = nullptr;
  HANDLE FLock = nullptr;
  TSetupLockState FState = lkUnavailable;
};
#endif
