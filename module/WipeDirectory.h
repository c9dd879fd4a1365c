// Empties the folder into which the host unpacked a received data file, once the Restore dialog
// has run on it (RunReceiveFromClientsDialog). Every file and subfolder inside goes; the folder
// itself stays, for the service to remove. Single deletions that fail are passed over.
//
// A symbolic link is deleted as a link and never entered: a received folder is outside input, and
// a link in it to a folder elsewhere must not take that folder's files with it.
#pragma once

void WipeDirectory(const char* folder);
