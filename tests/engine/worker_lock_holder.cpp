// Holds a client's lock as another process of the firm would: loads the profile, locks the client,
// says "locked" and keeps the lock until its standard input ends.
//   worker_lock_holder PROFILE-FOLDER CLIENT-ID
#include <iostream>
#include <string>

#include "host/app/app.h"
#include "host/profile/profile.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: worker_lock_holder PROFILE-FOLDER CLIENT-ID\n";
    return 2;
  }
  host::Profile::Load(argv[1]);
  if (!wtxGetApp()->LockClient(argv[2], nullptr)) {
    std::cout << "refused" << std::endl;
    return 1;
  }
  std::cout << "locked" << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  wtxGetApp()->UnlockClient(argv[2]);
  return 0;
}
