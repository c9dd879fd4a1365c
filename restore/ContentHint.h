// The content hint of a received folder: the file "info.dat" that the host writes into the folder
// it unpacks a received data file into may hold a line "contents-hint:<category>", which names the
// category the Receive From dialog opens on.
//
// The file is read as text (CR LF is one line end), in pieces of up to 255 characters, as the
// Restore dialog always read it: the first piece that starts with "contents-hint:" gives the text
// after its first colon, without the line end and with nothing else trimmed ("contents-hint:
// Documents" names " Documents", which is no category). A received folder is outside input: an
// "info.dat" that is a link, a folder or anything but a plain file is not read, and neither is one
// that cannot be opened; any bytes at all only ever give a text of at most 241 characters.
#pragma once

#include <optional>

#include <afx/string.h>

class CStdioFile;

// The hint of the folder's "info.dat" (folder: a DOS path, with or without its trailing
// backslash); nothing when there is no such file, it is not read, or it holds no hint line.
std::optional<CString> ReadContentHint(const CString& folder);
// The hint among the lines of an open text file, read from where the file stands.
std::optional<CString> ContentHintOf(CStdioFile& file);
