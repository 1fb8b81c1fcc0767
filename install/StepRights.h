#pragma once
// The rights steps act with, on Windows: the machine's are the process's own (the elevated
// administrator's); the user's are the desktop user's, by impersonating that user's token on
// the calling thread for the step (UserAccount.h). An installation for all users has no user:
// a step that asks for the user's rights then cannot act.
#ifdef _WIN32
#include <memory>

#include "StepRun.h"
#include "UserAccount.h"

class TDesktopStepRights : public TStepRightsControl {
public:
  // `user` may be null (for all users); it must outlive the object.
  explicit TDesktopStepRights(const TUserAccount* user) : FUser(user) {}
  bool Enter(TStepRights rights) override;
  void Leave(TStepRights rights) override;

private:
  const TUserAccount* FUser;
  std::unique_ptr<TActingAsUser> FActing;
};
#endif
