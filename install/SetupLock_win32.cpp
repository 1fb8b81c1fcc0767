/*
 * Carries out each step of TakeSetupLock with Win32 calls: a boundary holding the Administrators
 * SID, a private namespace under it, and a mutex in it or under the global name, with the owner of
 * an existing mutex checked. The constructor runs TakeSetupLock on the object itself, so State is
 * settled once. The handles stay open until the destructor, and holding them is what holds the
 * lock. The namespace functions are looked up in kernel32 at run time, so a system without them
 * gets nsUnavailable.
 */
#include "SetupLock.h"

#include "ProductNames.h"

#include <aclapi.h>
#include <sddl.h>

namespace {

// Owned by the Administrators group; full access for them and SYSTEM, for nobody else.
const wchar_t LockSddl[] = L"O:BAD:P(A;;GA;;;BA)(A;;GA;;;SY)";

class TLockSecurity {
public:
  TLockSecurity() {
    // When the conversion fails, Attributes gives null and callers fail rather than make an object
    // with default security.
    if (ConvertStringSecurityDescriptorToSecurityDescriptorW(LockSddl, SDDL_REVISION_1, &FDescriptor, nullptr))
      FAttributes.lpSecurityDescriptor = FDescriptor;
  }
  ~TLockSecurity() {
    if (FDescriptor) LocalFree(FDescriptor);
  }
  TLockSecurity(const TLockSecurity&) = delete;
  TLockSecurity& operator=(const TLockSecurity&) = delete;
  SECURITY_ATTRIBUTES* Attributes() { return FDescriptor ? &FAttributes : nullptr; }

private:
  PSECURITY_DESCRIPTOR FDescriptor = nullptr;
  SECURITY_ATTRIBUTES FAttributes{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
};

// The namespace functions, from Windows Vista on.
struct TNamespaceFunctions {
  HANDLE(WINAPI* createBoundary)(LPCWSTR, ULONG) = nullptr;
  BOOL(WINAPI* addSid)(HANDLE*, PSID) = nullptr;
  VOID(WINAPI* deleteBoundary)(HANDLE) = nullptr;
  HANDLE(WINAPI* createNamespace)(LPSECURITY_ATTRIBUTES, LPVOID, LPCWSTR) = nullptr;
  HANDLE(WINAPI* openNamespace)(LPVOID, LPCWSTR) = nullptr;
  BOOLEAN(WINAPI* closeNamespace)(HANDLE, ULONG) = nullptr;

  TNamespaceFunctions() {
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    Take(kernel, "CreateBoundaryDescriptorW", createBoundary);
    Take(kernel, "AddSIDToBoundaryDescriptor", addSid);
    Take(kernel, "DeleteBoundaryDescriptor", deleteBoundary);
    Take(kernel, "CreatePrivateNamespaceW", createNamespace);
    Take(kernel, "OpenPrivateNamespaceW", openNamespace);
    Take(kernel, "ClosePrivateNamespace", closeNamespace);
  }
  bool All() const {
    return createBoundary && addSid && deleteBoundary && createNamespace && openNamespace && closeNamespace;
  }

private:
  template <typename Function>
  static void Take(HMODULE module, const char* name, Function& function) {
    // A missing export leaves the pointer null, and All then reports the set unusable.
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  }
};

const TNamespaceFunctions& NamespaceFunctions() {
  // Looked up once, on first use.
  static const TNamespaceFunctions functions;
  return functions;
}

}  // namespace

TSetupLock::TSetupLock() { FState = TakeSetupLock(*this); }

TSetupLock::~TSetupLock() {
  if (FLock) CloseHandle(FLock);
  const TNamespaceFunctions& functions = NamespaceFunctions();
  // These handles are only set after All held, so the functions exist here; 0 passes no destroy
  // flag.
  if (FNamespace) functions.closeNamespace(FNamespace, 0);
  if (FBoundary) functions.deleteBoundary(FBoundary);
}

TSetupLockSystem::TNamespace TSetupLock::MakeNamespace() {
  const TNamespaceFunctions& functions = NamespaceFunctions();
  if (!functions.All()) return nsUnavailable;
  // A system that has the functions but makes no boundary (Wine) has no namespaces either.
  FBoundary = functions.createBoundary(SetupLockNamespaceW, 0);
  if (!FBoundary) return nsUnavailable;
  BYTE administrators[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof administrators;
  // A failure once a boundary exists is nsFailed, not nsUnavailable, so no fallback to the global
  // name follows.
  if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size) ||
      !functions.addSid(&FBoundary, administrators))
    return nsFailed;
  TLockSecurity security;
  if (!security.Attributes()) return nsFailed;
  FNamespace = functions.createNamespace(security.Attributes(), FBoundary, SetupLockNamespaceW);
  if (FNamespace) return nsCreated;
  // Another setup made it first: it is opened through the same boundary.
  if (GetLastError() != ERROR_ALREADY_EXISTS) return nsFailed;
  FNamespace = functions.openNamespace(FBoundary, SetupLockNamespaceW);
  return FNamespace ? nsOpened : nsFailed;
}

TSetupLockSystem::TObject TSetupLock::MakeLockObject(bool inNamespace) {
  TLockSecurity security;
  if (!security.Attributes()) return obFailed;
  FLock = CreateMutexW(security.Attributes(), FALSE, inNamespace ? SetupLockNameW : SetupMutexNameW);
  if (!FLock) return obFailed;
  // CreateMutexW also returns a handle to an existing mutex and sets ERROR_ALREADY_EXISTS, so the
  // last error is read right after.
  return GetLastError() == ERROR_ALREADY_EXISTS ? obExisted : obCreated;
}

bool TSetupLock::ExistingLockOwnedByAdministrators() {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!FLock || GetSecurityInfo(FLock, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                                nullptr, &descriptor) != ERROR_SUCCESS)
    return false;
  const bool administrators =
      owner && (IsWellKnownSid(owner, WinBuiltinAdministratorsSid) || IsWellKnownSid(owner, WinLocalSystemSid));
  // owner points into descriptor, so it is read before the free.
  LocalFree(descriptor);
  return administrators;
}
