// Client locks hold against another process: a child process takes locks through the host API
// and the test process sees them; a dead process's session lock is taken over, a standing lock is
// not.
#include <fstream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "firm_fixture.h"
#include "host/app/app.h"
#include "host/app/log.h"
#include "host/app/users.h"
#include "host/clients/cltkey.h"
#include "host/clients/locks.h"
#include "host/depreciation/dep.h"
#include "host/profile/state.h"

namespace host::test {
namespace {

// A child process that runs a step, reports one byte, waits for the word to go, and ends
// without releasing anything (as a crashed process would).
class Child {
 public:
  template <class Step>
  explicit Child(Step step) {
    // Both pipes must exist before the fork, so that parent and child share their ends.
    if (::pipe(m_toParent) != 0 || ::pipe(m_toChild) != 0) return;
    // The child starts as a copy of the test process, with the firm's profile already loaded, so
    // its step works on the same lock folder as the parent.
    m_pid = ::fork();
    if (m_pid == 0) {
      // The byte is written only after the step has returned, so a parent that has read it knows
      // the lock attempt is over.
      const char result = step() ? 'y' : 'n';
      (void)!::write(m_toParent[1], &result, 1);
      // This read keeps the child alive, and its session lock valid, until Finish() writes. The
      // _exit that follows runs no destructors or exit handlers, so nothing gets the chance to
      // release a lock.
      char go = 0;
      (void)!::read(m_toChild[0], &go, 1);
      ::_exit(0);
    }
  }
  // A failed ASSERT leaves the test early; the destructor then still ends and collects the child.
  ~Child() { Finish(); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // The step's result: 'y' or 'n'.
  char Result() {
    char result = 0;
    return ::read(m_toParent[0], &result, 1) == 1 ? result : '?';
  }
  // May be called more than once: the first call sets m_pid to -1 and later ones return at once.
  // Because it waits for the child, the process is gone, not merely ending, when this returns.
  void Finish() {
    if (m_pid <= 0) return;
    const char go = 'g';
    (void)!::write(m_toChild[1], &go, 1);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
    for (int fd : {m_toParent[0], m_toParent[1], m_toChild[0], m_toChild[1]}) ::close(fd);
  }

 private:
  pid_t m_pid = -1;
  int m_toParent[2] = {-1, -1};
  int m_toChild[2] = {-1, -1};
};

class LocksTest : public FirmTest {};

TEST_F(LocksTest, AnotherProcesssLockHoldsUntilItDies) {
  Child child([] { return wtxGetApp()->LockClient("KLEIN") != FALSE; });
  ASSERT_EQ(child.Result(), 'y');

  CString owner, reason;
  // The lock is asked for in lower case on purpose: "klein" and "KLEIN" are the same client. It
  // was taken without a reason, so the reason comes back empty.
  ASSERT_TRUE(wtxGetApp()->QueryClientLock("klein", &owner, &reason));
  EXPECT_EQ(owner, "ADMIN");
  EXPECT_EQ(reason, "");
  EXPECT_FALSE(wtxGetApp()->LockClient("KLEIN"));
  EXPECT_FALSE(wtxGetApp()->UnlockClient("KLEIN"));  // not this process's to release
  EXPECT_FALSE(TaxApp::Instance().OpenClient(CTaxCID("KLEIN")));

  child.Finish();  // the child dies holding the lock
  EXPECT_FALSE(wtxGetApp()->QueryClientLock("KLEIN", nullptr, nullptr));
  ASSERT_TRUE(wtxGetApp()->LockClient("KLEIN"));
  // The file must name the new holder, since the pid and the host are what later decide whether
  // the lock is stale.
  const std::string file = ReadLinuxFile(StatePaths::Current().Locks() + "/KLEIN.lck");
  EXPECT_NE(file.find("pid=" + std::to_string(::getpid()) + "\n"), std::string::npos);
  EXPECT_NE(file.find("host=" + ThisHostName() + "\n"), std::string::npos);
  EXPECT_TRUE(wtxGetApp()->LockClient("KLEIN"));  // again for this process
  // Session locks are not counted: one unlock releases the client although it was locked twice.
  EXPECT_TRUE(wtxGetApp()->UnlockClient("KLEIN"));
  EXPECT_FALSE(wtxGetApp()->QueryClientLock("KLEIN", nullptr, nullptr));
}

TEST_F(LocksTest, ACheckOutOutlivesItsProcess) {
  Child child([] {
    CTaxCltKey key;
    // The step only attaches and checks out; the child then ends without undoing either, so what
    // is left below is the standing lock alone.
    return key.bAttach(CTaxCID("KLEIN"), false) && key.checkOut(1);
  });
  ASSERT_EQ(child.Result(), 'y');
  child.Finish();

  CString owner, reason;
  ASSERT_TRUE(wtxGetApp()->QueryClientLock("KLEIN", &owner, &reason));
  EXPECT_EQ(reason, "checked out");
  ASSERT_TRUE(wtxGetApp()->LockClient("KLEIN"));  // the owner may still work on it
  // This releases only the session lock just taken. The check-out stays in force, which is why the
  // clerk is refused below.
  ASSERT_TRUE(wtxGetApp()->UnlockClient("KLEIN"));

  const User admin = g_currentUser;
  // Only the user changes, not the process, so the refusals show that a check-out belongs to its
  // user. The user is a global and must be put back before the owner's steps.
  g_currentUser = User("CLERK", "Front Desk", {});
  EXPECT_FALSE(wtxGetApp()->LockClient("KLEIN", "mine now"));
  EXPECT_FALSE(wtxGetApp()->UnlockClient("KLEIN"));
  g_currentUser = admin;
  EXPECT_TRUE(wtxGetApp()->LockClient("KLEIN", "still checked out"));  // renewed by its owner
  ASSERT_TRUE(wtxGetApp()->QueryClientLock("KLEIN", &owner, &reason));
  EXPECT_EQ(reason, "still checked out");
  // No session lock is held at this point, so this unlock ends the check-out itself.
  EXPECT_TRUE(wtxGetApp()->UnlockClient("KLEIN"));
  EXPECT_FALSE(wtxGetApp()->QueryClientLock("KLEIN", nullptr, nullptr));
}

TEST_F(LocksTest, StaleMeansADeadProcessOnThisHostOnly) {
  // A process that has ended: its pid is free now.
  pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);
  // One that has ended and is not collected yet by its parent (a killed run's parent may take a
  // while): it holds nothing either.
  const pid_t zombie = ::fork();
  if (zombie == 0) ::_exit(0);
  siginfo_t ended{};
  // WNOWAIT waits for the child to end but leaves it uncollected, so its pid is still in the
  // process table. A plain kill(pid, 0) would find it, yet it must count as dead.
  ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(zombie), &ended, WEXITED | WNOWAIT), 0);
  const std::string folder = StatePaths::Current().Locks();
  ::mkdir(folder.c_str(), 0755);
  struct Case {
    std::string host;
    long pid;
    bool stale;
  };
  // A pid means something only on its own host, so the same dead pid is stale here and not under
  // another host name. The parent of the test process serves as a live process that is not this
  // one.
  const Case cases[] = {{ThisHostName(), static_cast<long>(dead), true},
                        {ThisHostName(), static_cast<long>(zombie), true},
                        {"elsewhere.example", static_cast<long>(dead), false},
                        {ThisHostName(), static_cast<long>(::getppid()), false}};
  for (const Case& c : cases) {
    {
      // The inner block closes the stream, so the whole file is on disk before the lock code reads
      // it.
      std::ofstream out(folder + "/GIFTX.lck");
      out << "owner=OTHER\nreason=\npid=" << c.pid << "\nhost=" << c.host << "\ntime=1\n";
    }
    // A stale lock is reported as no lock at all, and the next line checks that it can also be
    // taken. Both answers have to agree with the case.
    EXPECT_EQ(wtxGetApp()->QueryClientLock("GIFTX", nullptr, nullptr) == FALSE, c.stale) << c.host << " " << c.pid;
    EXPECT_EQ(wtxGetApp()->LockClient("GIFTX") != FALSE, c.stale) << c.host << " " << c.pid;
    ::unlink((folder + "/GIFTX.lck").c_str());
  }
  ::waitpid(zombie, nullptr, 0);
  // Names that are not client IDs get no lock, so no path outside the lock folder is made from
  // them.
  EXPECT_FALSE(wtxGetApp()->LockClient("../ESCAPE"));
  EXPECT_FALSE(wtxGetApp()->QueryClientLock("CON", nullptr, nullptr));
}

// A process that has ended: its pid is free now.
long DeadPid() {
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);
  return static_cast<long>(dead);
}

TEST_F(LocksTest, ALockFileThatCannotBeReadIsReportedAndTakenOverUnlessALiveProcessMayHoldIt) {
  const std::string dead = std::to_string(DeadPid());
  const std::string live = std::to_string(::getppid());
  struct Case {
    const char* what;
    std::string bytes;
    bool stale;
  };
  // What can still be read decides. A live pid on this host, or another host's name, keeps the
  // lock; with neither, it is stale. The garbage is given its length of 11 because it holds zero
  // bytes, at which a plain C string would end.
  const Case cases[] = {
      {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\xff", 11), true},
      {"empty", "", true},
      {"cut short", "owner=OTHER\nreas", true},
      {"a number that is none", "owner=OTHER\nreason=\npid=12ab\nhost=" + ThisHostName() + "\ntime=1\n", true},
      {"a dead process named", "owner=OTHER\npid=" + dead + "\nhost=" + ThisHostName() + "\n", true},
      {"a live process named", "owner=OTHER\npid=" + live + "\nhost=" + ThisHostName() + "\n", false},
      {"another host named", "pid=" + dead + "\nhost=elsewhere.example\n", false},
  };
  const std::string folder = StatePaths::Current().Locks();
  ::mkdir(folder.c_str(), 0755);
  // The session lock lives in the .lck file and the standing lock in the .std file. A whole
  // standing lock outlives its process, but a damaged one follows the same rule as a session lock.
  for (const char* suffix : {".lck", ".std"}) {
    for (const Case& c : cases) {
      const std::string path = folder + "/GIFTX" + suffix;
      std::ofstream(path, std::ios::binary) << c.bytes;
      std::ostringstream log;
      DebugLog::Attach(&log);
      EXPECT_EQ(wtxGetApp()->QueryClientLock("GIFTX", nullptr, nullptr) == FALSE, c.stale) << c.what << suffix;
      // The reason selects the file: with one the standing lock is taken, with null the session
      // lock.
      const bool locked = wtxGetApp()->LockClient("GIFTX", std::string(suffix) == ".std" ? "checked out" : nullptr);
      // Detached before the stream goes out of scope, since the log holds on to its address.
      DebugLog::Detach(&log);
      EXPECT_EQ(locked, c.stale) << c.what << suffix;
      EXPECT_NE(log.str().find("the lock file " + path + " is damaged"), std::string::npos) << c.what << log.str();
      // Taken over, the file is this process's whole lock; otherwise it is left as it was.
      const std::string after = ReadLinuxFile(path);
      if (c.stale)
        EXPECT_NE(after.find("pid=" + std::to_string(::getpid()) + "\n"), std::string::npos) << c.what << suffix;
      else
        EXPECT_EQ(after, c.bytes) << c.what << suffix;
      ::unlink(path.c_str());
    }
  }
}

TEST_F(LocksTest, TemporaryFilesOfDeadProcessesGoWhenTheFolderIsNextUsedAndAtATakeOver) {
  const std::string folder = StatePaths::Current().Locks();
  ::mkdir(folder.c_str(), 0755);
  const std::string host = ThisHostName();
  // A temporary file is named after its lock file, then the host, the pid and a number. Host and
  // pid are enough to tell whether its writer can still be at work.
  const std::string deadTemp = folder + "/KLEIN.lck." + host + "." + std::to_string(DeadPid()) + ".0.tmp";
  const std::string liveTemp = folder + "/KLEIN.lck." + host + "." + std::to_string(::getppid()) + ".0.tmp";
  const std::string foreignTemp = folder + "/KLEIN.std.elsewhere.example.1.0.tmp";
  const std::string notOurs = folder + "/notes.tmp";
  for (const std::string& path : {deadTemp, liveTemp, foreignTemp, notOurs}) std::ofstream(path) << "owner=OTHER\n";
  // Locking one client sweeps the whole folder, KLEIN's leftovers included. Only files of dead
  // processes on this host go; a name of another form, such as notes.tmp, is not touched.
  ASSERT_TRUE(wtxGetApp()->LockClient("SMITHJ"));
  auto exists = [](const std::string& path) { return ::access(path.c_str(), F_OK) == 0; };
  EXPECT_FALSE(exists(deadTemp));
  EXPECT_TRUE(exists(liveTemp));
  EXPECT_TRUE(exists(foreignTemp));
  EXPECT_TRUE(exists(notOurs));

  // Once the folder has been swept, a take-over of a stale lock sweeps again.
  const std::string dead = std::to_string(DeadPid());
  const std::string laterTemp = folder + "/GREENE.lck." + host + "." + dead + ".3.tmp";
  std::ofstream(laterTemp) << "owner=OTHER\n";
  // The stale lock is what sets off the second sweep: locking GREENE has to take it over first.
  std::ofstream(folder + "/GREENE.lck") << "owner=OTHER\nreason=\npid=" << dead << "\nhost=" << host << "\ntime=1\n";
  ASSERT_TRUE(wtxGetApp()->LockClient("GREENE"));
  EXPECT_FALSE(exists(laterTemp));
}

TEST_F(LocksTest, DepreciationLocksHaveTheirOwnFolder) {
  IDepApp* dep = wdpGetApp();
  ASSERT_TRUE(dep->LockClient("SMITHJ", "checked out"));
  CString owner, reason;
  ASSERT_TRUE(dep->QueryClientLock("SMITHJ", &owner, &reason));
  EXPECT_EQ(reason, "checked out");
  ASSERT_TRUE(dep->GetLockOwner("SMITHJ", &owner));
  EXPECT_EQ(owner, "ADMIN");
  // The same client ID is free on the tax side while depreciation holds it, so one lock never
  // blocks the other.
  EXPECT_FALSE(wtxGetApp()->QueryClientLock("SMITHJ", nullptr, nullptr));
  EXPECT_TRUE(dep->UnlockClient("SMITHJ"));
  EXPECT_FALSE(dep->GetLockOwner("SMITHJ", &owner));
}

}  // namespace
}  // namespace host::test
