// CCltFileHlp: the files that make up a client in a folder, and where they go (docs/host.md,
// "A client's files").
#pragma once

#include <vector>

#include <afx/array.h>
#include <afx/object.h>
#include <afx/string.h>

#include "host/clients/cid.h"

class CTaxClt;

class CCltFileHlp : public CObject {
  DECLARE_DYNAMIC(CCltFileHlp)

 public:
  // With a client, both folders are the client's data folder.
  explicit CCltFileHlp(CTaxClt* client = nullptr);
  ~CCltFileHlp() override;
  CCltFileHlp(const CCltFileHlp&) = delete;
  CCltFileHlp& operator=(const CCltFileHlp&) = delete;

  void Serialize(CArchive& ar) override;
  // Both folders, each given a terminating backslash.
  virtual void SetUpPaths(LPCTSTR srcDir, LPCTSTR dstDir);
  // Both folders the client's data folder; calls SetUpPaths(src, dst).
  virtual void SetUpPaths(const CTaxCID* id);
  // Appends the client's standard files found in the source folder for a state ("??": every
  // state): the general file, the return and state files, the client archive, the export file and
  // its ".TXT". Returns the number appended.
  virtual int SetUpCltFNms(const CTaxCID& id, LPCTSTR state);
  // Lets go of the client object given at construction.
  virtual void removeIOObject();

  // dir + the source's name (option 0); another option gives the name the ID's five-character form
  // when the name is one of a standard file.
  CString BuildDstFNm(LPCTSTR dir, LPCTSTR src, const CTaxCID& id, int option) const;
  // Makes the destination folder and every missing folder above it.
  BOOL CreateDstDir() const;
  // The pattern of a client's standard files in dir: "?" + five-character ID + kind + "." + the
  // extension; state "??" gives the extension "*" (every state and every other file of the client
  // there), another state gives state + "9".
  static CString StdFNmHlp(LPCTSTR dir, const CTaxCID& id, LPCTSTR state, LPCTSTR kind);

  int m_nFileCnt = 0;
  CStringArray m_strFNms;
  CString m_strSrcPath;
  CString m_strDstPath;

 protected:
  CTaxClt* m_pClient = nullptr;
};

namespace host {
// The client's standard files in folder (full paths, in the order SetUpCltFNms appends them).
std::vector<CString> StandardFiles(const CString& folder, const CTaxCID& id, const CString& state);
}  // namespace host
