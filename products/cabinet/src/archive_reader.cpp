// "ArchiveInterface_Read": one owner's versions, their extraction, and the drawer's password.
#include <ole/dispatch_object.h>

#include <algorithm>

#include "objects.h"
#include "password_prompt.h"
#include "products/cabinet/extractions.h"
#include "session.h"

namespace products::cabinet {
namespace {

using zd::ole::DispatchArguments;

// The most tries verifyClientPassword gives, whatever it is asked for.
constexpr LONG kMaxPasswordTries = 3;

// All methods share one CabinetSession. setMiscOption and initWDate fill it, and the other calls
// work on the store and owner they find there, so the order of calls matters. While either is
// missing, the version list is empty, an extraction answers an empty string and the password check
// answers 0.
class ArchiveReader : public zd::ole::DispatchObject {
 public:
  ArchiveReader() : DispatchObject("Stowcase.ArchiveInterface_Read") {
    AddMethod("setMiscOption", 2, 2, [this](const DispatchArguments& args, VARIANT* result) {
      return zd::ole::SetResult(result, static_cast<LONG>(m_session.SetOption(args.String(0), args.String(1), true)));
    });
    // owner, product code, date: 1 when the owner has something stored.
    AddMethod("initWDate", 3, 3, [this](const DispatchArguments& args, VARIANT* result) {
      (void)args.String(1);
      (void)args.Date(2);
      // SelectOwner has to run first, because Versions() reads the owner it selects. When the
      // selection fails, the versions are not looked up and the answer is 0.
      const bool stored = m_session.SelectOwner(args.String(0)) && !Versions().empty();
      return zd::ole::SetResult(result, static_cast<LONG>(stored));
    });
    // tax year, flag: the version texts, newest first, separated by TAB.
    AddMethod("getVersionList", 2, 2, [this](const DispatchArguments& args, VARIANT* result) {
      (void)args.Long(0);
      (void)args.Long(1);
      std::vector<std::string> texts;
      for (const VersionRecord& version : Versions()) texts.push_back(version.text);
      return zd::ole::SetResult(result, JoinWithTabs(texts));
    });
    AddMethod("extractData", 1, 1, [this](const DispatchArguments& args, VARIANT* result) {
      return zd::ole::SetResult(result, Extract(args.String(0)));
    });
    // tries: how often the person may type the password (1 to 3).
    AddMethod("verifyClientPassword", 1, 1, [this](const DispatchArguments& args, VARIANT* result) {
      // The count is clamped rather than refused: 0 or a negative number still gives one try, and
      // 10 gives three.
      return zd::ole::SetResult(result, static_cast<LONG>(VerifyPassword(std::clamp(args.Long(0), static_cast<LONG>(1), kMaxPasswordTries))));
    });
  }

 private:
  std::vector<VersionRecord> Versions() const {
    const auto& store = m_session.Store();
    const auto& owner = m_session.SelectedOwner();
    return store && owner ? store->Versions(*owner) : std::vector<VersionRecord>();
  }

  // Each failure gives the same empty string: no store or owner, a text that matches no version of
  // the selected owner, or a copy that failed. The caller cannot tell them apart.
  std::string Extract(const std::string& text) const {
    const auto& store = m_session.Store();
    const auto& owner = m_session.SelectedOwner();
    if (!store || !owner) return {};
    const auto version = store->FindVersion(*owner, text);
    if (!version) return {};
    const auto folder = Extractions::Instance().Extract(*version, *owner, m_session.ExtractionBase());
    return folder ? folder->str().str() : std::string();
  }

  // A drawer without a password passes without a prompt, but a missing store or owner fails. When
  // Ask() answers false, the check ends at once and the tries that remain are dropped.
  bool VerifyPassword(LONG tries) const {
    const auto& store = m_session.Store();
    const auto& owner = m_session.SelectedOwner();
    if (!store || !owner) return false;
    const Drawer drawer = store->GetDrawer(*owner);
    if (!drawer.HasPassword()) return true;
    for (LONG attempt = 0; attempt < tries; ++attempt) {
      // Each try gets a new prompt. The flag is false the first time and true afterwards, when an
      // earlier password was wrong.
      DrawerPasswordPrompt prompt(*owner, attempt > 0);
      if (!prompt.Ask()) return false;
      if (drawer.VerifyPassword(prompt.Password())) return true;
    }
    return false;
  }

  CabinetSession m_session;
};

}  // namespace

// Detach passes the new object's reference to the caller, who has to release it. Each object has a
// session of its own, so two readers can work on different owners.
HRESULT CreateArchiveReaderObject(IDispatch** out) {
  if (out == nullptr) return E_POINTER;
  *out = zd::ole::MakeDispatch<ArchiveReader>().Detach();
  return S_OK;
}

}  // namespace products::cabinet
