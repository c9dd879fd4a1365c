// The service convention's pointer checks, called through the host's container as the host calls
// them: null pointers and pointers into memory that is not there, or not writable, get the bad
// input and bad output codes before anything happens; the services whose work is not in the
// module yet answer 0 and touch nothing.
#include <sys/mman.h>
#include <unistd.h>

#include <deque>
#include <string>

#include <afx/inspect.h>
#include <gtest/gtest.h>

#include "app/ModuleLoader.h"
#include "host/app/services.h"
#include "host/clients/cltkey.h"

namespace {

// Three pages: readable and writable, read-only, and not accessible at all.
class Pages {
 public:
  Pages() : m_size(static_cast<std::size_t>(::sysconf(_SC_PAGESIZE))) {
    void* base = ::mmap(nullptr, 3 * m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) throw std::runtime_error("mmap failed");
    m_base = static_cast<char*>(base);
    ::mprotect(m_base + m_size, m_size, PROT_READ);
    ::mprotect(m_base + 2 * m_size, m_size, PROT_NONE);
  }
  ~Pages() { ::munmap(m_base, 3 * m_size); }
  Pages(const Pages&) = delete;
  Pages& operator=(const Pages&) = delete;

  void* Writable() const { return m_base; }
  void* ReadOnly() const { return m_base + m_size; }
  void* Unmapped() const { return m_base + 2 * m_size; }
  // A record of the size that starts readable and runs into the inaccessible page.
  void* RunningOut(std::size_t recordSize) const { return m_base + 2 * m_size - recordSize / 2; }

 private:
  std::size_t m_size = 0;
  char* m_base = nullptr;
};

class ServicePointers : public ::testing::Test {
 protected:
  void SetUp() override { zdhost::LoadModule(zdhost::ModulePath(), container); }

  CModSvcContainer container;
  Pages pages;
  CTaxCltKey key;
  std::deque<std::string> files{"kept"};
};

struct Case {
  const char* what;
  const void* in;
  void* out;
  ULONG expected;
};

TEST_F(ServicePointers, TheUnattendedBackupTestsInputThenOutputForNull) {
  const Case cases[] = {
      {"null input", nullptr, &files, SVC_ERR_BAD_INPUT},
      {"null output", &key, nullptr, SVC_ERR_BAD_OUTPUT},
      {"both null: input first", nullptr, nullptr, SVC_ERR_BAD_INPUT},
      // Only null is tested: records that pass are the caller's to make good.
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(container.InvokeService("RunBackupClientsNoDialog", c.in, c.out), c.expected);
  }
  EXPECT_TRUE(zd::ui::OpenDialogs().empty());
}

TEST_F(ServicePointers, TheFileListingChecksBothRecordsOverTheirSizes) {
  const Case cases[] = {
      {"null key", nullptr, &files, SVC_ERR_BAD_INPUT},
      {"unmapped key", pages.Unmapped(), &files, SVC_ERR_BAD_INPUT},
      {"key running out of mapped memory", pages.RunningOut(sizeof(CTaxCltKey)), &files, SVC_ERR_BAD_INPUT},
      {"bad key and null queue: input first", pages.Unmapped(), nullptr, SVC_ERR_BAD_INPUT},
      {"null queue", &key, nullptr, SVC_ERR_BAD_OUTPUT},
      {"unmapped queue", &key, pages.Unmapped(), SVC_ERR_BAD_OUTPUT},
      {"read-only queue", &key, pages.ReadOnly(), SVC_ERR_BAD_OUTPUT},
      {"queue running out of mapped memory", &key, pages.RunningOut(sizeof(std::deque<std::string>)),
       SVC_ERR_BAD_OUTPUT},
      // A key that names no client lists nothing.
      {"good records", &key, &files, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(container.InvokeService("GetListOfClientFiles", c.in, c.out), c.expected);
    EXPECT_EQ(files, std::deque<std::string>{"kept"});
  }
}

TEST_F(ServicePointers, SendToAndReceiveFromRefuseANullRecordAndShowNothing) {
  // Their records are the caller's to make good (a path, the Send To record), but a null one would
  // be followed at once.
  for (const char* service : {"RunSendToClientsDialog", "RunReceiveFromClientsDialog"}) {
    SCOPED_TRACE(service);
    EXPECT_EQ(container.InvokeService(service, nullptr, nullptr), SVC_ERR_BAD_INPUT);
    EXPECT_EQ(container.InvokeService(service, nullptr, pages.Writable()), SVC_ERR_BAD_INPUT);
  }
  EXPECT_TRUE(zd::ui::OpenDialogs().empty());
}

}  // namespace
