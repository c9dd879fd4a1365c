// Client archives (docs/host.md, "The client archive"): zip files holding a client's standard
// files. In a data location the archive is encrypted (AES-256, with the firm's archive key from
// the profile); a backup may hold it unencrypted. Failures set the Win32 last error:
// ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_FILE_CORRUPT (not a readable archive) or
// ERROR_INVALID_PASSWORD (no archive key, or not the key the archive was made with).
#pragma once

#include <vector>

#include <afx/string.h>
#include <win32/errors.h>

#include "host/clients/cid.h"
#include "host/clients/cltref.h"
#include "host/clients/taxsys.h"


class CTaxCltZip {
 public:
  // The archive's file name: the system's digit, the ID, ".ZIP".
  static CString GetZipName(TaxSys sys, const CTaxCID& id);
  static CString GetZipName(const CCltRef& client) { return GetZipName(client.GetSys(), client.GetCltID()); }

  // A readable zip file none of whose entries is encrypted.
  static BOOL IsUnencryptedZipFile(LPCTSTR path);
  // Writes dst as the same archive without encryption (an unencrypted source is copied entry by
  // entry). dst appears whole or not at all.
  static BOOL DeRecompressRemovingEncryption(LPCTSTR src, LPCTSTR dst);
  // Writes dst with every entry encrypted with the firm's archive key.
  static BOOL DeRecompressAddingEncryption(LPCTSTR src, LPCTSTR dst);
  // Starts reading src for one of the two conversions above on the work pool, so that the
  // conversion finds it read (its keys derived) when it comes to it. The reading is used only
  // when src is then still the very file that was read; whatever else happens, the conversion
  // reads the file itself and writes the same archive. At most 32 readings wait at a time.
  static void ConvertAhead(LPCTSTR src, bool bAddEncryption);
  // Lets go of the readings no conversion took, once they have ended.
  static void DropConversionsAhead();
};

// A client's archive in a folder.
class CTaxCIDZip {
 public:
  // option 0: dir is the client's folder; 1: dir is a data location and the client's folder is
  // dir + the ID.
  CTaxCIDZip(LPCTSTR dir, const CTaxCID& id, int option);

  const CString& GetDir() const { return m_strDir; }
  // The archive's full path when the folder holds one for the ID (any system's digit), else "".
  CString GetPathZipName() const;
  // Its file name, or "".
  CString GetZipName() const;
  // Extracts every entry into the folder, replacing files of the same name.
  BOOL Decompress();
  // Makes the files that match the pattern (its name part) available in the pattern's folder:
  // entries of this archive that match and are missing there are extracted into it; files that
  // exist are never replaced, and a folder that does not exist is not made. TRUE when at least one
  // matching file exists there afterwards.
  BOOL AssureLocalPattern(LPCTSTR pattern);
  // Packs the files matching the pattern (the archive itself left out) into the ID's archive for
  // sys, encrypted with the firm's key. replace 1: the archive holds exactly those files; 0: they
  // are added to it, replacing entries of the same name.
  BOOL CompressPattern(LPCTSTR pattern, TaxSys sys, int replace);

 private:
  CString m_strDir;
  CTaxCID m_cid;
};

// An open zip file whose entries can be removed.
class VEKCompress {
 public:
  VEKCompress() = default;
  VEKCompress(const VEKCompress&) = delete;
  VEKCompress& operator=(const VEKCompress&) = delete;
  ~VEKCompress();

  BOOL Attach(LPCTSTR path);
  void Detach();
  BOOL IsAttached() const { return !m_strPath.IsEmpty(); }
  int GetCount() const;
  // Removes every entry; the file stays, as an empty archive.
  BOOL RemoveAll();
  // Writes a new archive at zipPath of the files (plain entries named by their file names),
  // replacing one that exists.
  static BOOL Pack(LPCTSTR zipPath, const std::vector<CString>& files);

 private:
  CString m_strPath;
};
