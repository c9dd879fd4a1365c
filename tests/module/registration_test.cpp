// The module as the host takes it in: loaded with dlopen from the program's folder, registered
// through RegVEKServices, its services called by name through the host's service container; and
// its place in the resource chain from load to unload.
#include <dlfcn.h>

#include <string>
#include <vector>

#include <afx/resources.h>
#include <gtest/gtest.h>

#include "app/ModuleLoader.h"
#include "host/app/services.h"
#include "module/ModuleEntry.h"
#include "module/ModuleState.h"
#include "resources/ModuleResources.h"
#include "resources/resource.h"

namespace {

// Loads the module as a host does and checks its registration, its exported entries and its place
// in the resource chain. The ModuleRegistration fixture gives each test its own container and
// record, filled by LoadModule, and looks up RegVEKServices so that a test can call it again with
// other requests. The ModuleEntry tests work with DllMain and ZdbrDLL directly and count on a
// chain of length 1, so the one test that detaches does it in a child process.
const std::vector<std::string> kTableOrder = {
    "RunBackupClientsDialog",   "RunRestoreClientsDialog",  "RunSendToClientsDialog",
    "RunReceiveFromClientsDialog", "RunBackupClientsNoDialog", "GetListOfClientFiles",
};

// Keeps the order and any duplicates, since the tests compare both.
std::vector<std::string> ServiceNames(const CModuleInfo& info) {
  std::vector<std::string> names;
  for (const CServiceInfo& service : info.GetServices()) names.push_back(service.GetServiceName().str());
  return names;
}

class ModuleRegistration : public ::testing::Test {
 protected:
  void SetUp() override {
    module = zdhost::LoadModule(zdhost::ModulePath(), container);
    // Looked up from the handle that LoadModule has just returned, so loading has to come first.
    // dlsym gives an untyped pointer, and the cast has to match the entry's real signature.
    registration = reinterpret_cast<RegVEKServicesEntry>(::dlsym(module.handle, "RegVEKServices"));
    ASSERT_NE(registration, nullptr);
  }

  CModSvcContainer container;
  // Its info is the record that registration filled during loading, before the body of a test
  // starts.
  zdhost::HostModule module;
  RegVEKServicesEntry registration = nullptr;
};

TEST_F(ModuleRegistration, RequestOneRegistersTheSixServicesInTableOrder) {
  EXPECT_EQ(module.info.m_wVersion, 1);
  EXPECT_EQ(ServiceNames(module.info), kTableOrder);
  for (const CServiceInfo& service : module.info.GetServices()) {
    SCOPED_TRACE(service.GetServiceName().str());
    // The container looks an entry up by its entry name, and in this module that is the same as
    // the service name.
    EXPECT_EQ(service.GetEntryName(), service.GetServiceName());
    EXPECT_TRUE(container.HasService(service.GetServiceName().str()));
    // The entry the host found by name is the module's exported function of that name.
    EXPECT_NE(::dlsym(module.handle, service.GetEntryName()), nullptr);
  }
  // Request 1 itself answers 0.
  CModuleInfo again;
  // 0 is the normal answer here, not a failure; whether registration worked is seen in the record.
  EXPECT_EQ(registration(1, &again), 0u);
}

TEST_F(ModuleRegistration, OtherRequestsAnswerWithoutTouchingTheRecord) {
  struct Case {
    int request;
    ULONG answer;
  };
  // Only request 2 answers 1. Zero, a higher number and a negative one all answer 0.
  const Case cases[] = {{0, 0}, {2, 1}, {3, 0}, {-1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    CModuleInfo info;
    // A value that registration doesn't write itself, as request 1 sets 1, so any write to the
    // version would show.
    info.m_wVersion = 0x5A5A;
    EXPECT_EQ(registration(c.request, &info), c.answer);
    EXPECT_EQ(info.m_wVersion, 0x5A5A);
    EXPECT_TRUE(info.GetServices().empty());
  }
}

TEST_F(ModuleRegistration, ASecondRequestOneAppendsTheServicesAgain) {
  // LoadModule has already made the first request on this record, so this is the second: the six
  // names become twelve and the version stays 1.
  registration(1, &module.info);
  std::vector<std::string> twice = kTableOrder;
  twice.insert(twice.end(), kTableOrder.begin(), kTableOrder.end());
  EXPECT_EQ(ServiceNames(module.info), twice);
  EXPECT_EQ(module.info.m_wVersion, 1);
}

TEST_F(ModuleRegistration, TheContainerPassesBothPointersThroughToTheModule) {
  // A null key is the module's own answer, not the container's: the call reached the entry.
  EXPECT_EQ(container.InvokeService("GetListOfClientFiles", nullptr, nullptr), SVC_ERR_BAD_INPUT);
  // The container answers an unknown name itself, with a code different from the one above, so the
  // two results tell who replied.
  EXPECT_EQ(container.InvokeService("NoSuchService", nullptr, nullptr), SVC_ERR_NOT_FOUND);
}

TEST_F(ModuleRegistration, InitAndTermEntriesDoNothingHoweverOftenCalled) {
  auto ensureInit = reinterpret_cast<void (*)()>(::dlsym(module.handle, "DLLEnsureInit"));
  auto forceTerm = reinterpret_cast<void (*)()>(::dlsym(module.handle, "DLLForceTerm"));
  ASSERT_NE(ensureInit, nullptr);
  ASSERT_NE(forceTerm, nullptr);
  // Taken before the calls, so the test holds whatever the length is at that point.
  const std::size_t chain = AfxChainLength();
  for (int i = 0; i < 3; ++i) {
    forceTerm();
    ensureInit();
  }
  // Ends on a term with no init after it; the chain and the dialog lookup below must still be
  // unchanged.
  forceTerm();
  EXPECT_EQ(AfxChainLength(), chain);
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(IDD_OVERWRITE_CLIENT_DATA), RT_DIALOG),
            zd::res::InstanceOf(zdbr::ResourceTable()));
}

TEST(ModuleEntry, LoadJoinsTheResourceChainOnce) {
  const HINSTANCE module = zd::res::InstanceOf(zdbr::ResourceTable());
  EXPECT_TRUE(ZdbrDLL.bInitialized);
  EXPECT_EQ(ZdbrDLL.hModule, module);
  for (UINT id : {5441u, 5442u, 5443u, 5444u, 5445u, 5446u, 5448u, 5449u, 5450u}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(id), RT_DIALOG), module);
  }
  EXPECT_EQ(AfxFindStringResourceHandle(IDS_STATUS_DONE), module);
  // One link only: a second attach to the chain would make it 2.
  EXPECT_EQ(AfxChainLength(), 1u);
}

TEST(ModuleEntry, OtherReasonsChangeNothingAndEveryReasonAnswersTrue) {
  const HINSTANCE module = zd::res::InstanceOf(zdbr::ResourceTable());
  // 2 and 3 are the Windows reasons for a thread starting and ending, and 7 is no defined reason.
  // None may add a link or clear the flag.
  for (DWORD reason : {2u, 3u, 7u}) {
    SCOPED_TRACE(reason);
    EXPECT_TRUE(DllMain(module, reason, nullptr));
    EXPECT_EQ(AfxChainLength(), 1u);
    EXPECT_TRUE(ZdbrDLL.bInitialized);
  }
}

// GoogleTest runs suites whose name ends in DeathTest before the others. The child exits with 0
// only if DllMain answered true and the chain, the dialog, the string and the flag are all gone;
// std::_Exit ends it there without running static destructors.
TEST(ModuleEntryDeathTest, DetachLeavesTheResourceChain) {
  // In a child process, so that this process keeps its module linked.
  EXPECT_EXIT(
      {
        const BOOL answer = DllMain(zd::res::InstanceOf(zdbr::ResourceTable()), DLL_PROCESS_DETACH, nullptr);
        const bool gone = AfxChainLength() == 0 && zd::res::FindDialog(IDD_OVERWRITE_CLIENT_DATA) == nullptr &&
                          AfxFindStringResource(IDS_STATUS_DONE) == nullptr && !ZdbrDLL.bInitialized;
        std::_Exit(answer && gone ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
