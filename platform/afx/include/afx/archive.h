// CArchive: buffered, little-endian serialisation over a CFile, in MFC's binary format.
//
// Strings carry MFC's length prefix (one byte below 255; 0xFF and a WORD below 0xFFFE; 0xFF,
// 0xFFFF and a DWORD below 0xFFFFFFFF; then the 64-bit form); objects carry MFC's class and
// object tags, so that a file written by one serial class is read back into a new object of it.
//
// Loading is safe against hostile input: a length prefix that claims more bytes than the file has
// left raises CArchiveException::endOfFile before anything is allocated, and strings, arrays and
// objects are built only from bytes actually read.
#pragma once

#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <afx/exception.h>
#include <afx/file.h>
#include <afx/object.h>
#include <afx/string.h>

class CArchiveException : public CException {
  DECLARE_DYNAMIC(CArchiveException)

 public:
  enum {
    none = 0,
    genericException = 1,
    readOnly = 2,
    endOfFile = 3,
    writeOnly = 4,
    badIndex = 5,
    badClass = 6,
    badSchema = 7,
  };

  explicit CArchiveException(int cause = none, LPCTSTR archiveName = nullptr);

  std::string What() const override;

  int m_cause = none;
  CString m_strFileName;
};

[[noreturn]] void AfxThrowArchiveException(int cause, LPCTSTR archiveName = nullptr);

// A class declared with a schema of VERSIONABLE_SCHEMA | n reads any stored schema and lets its
// Serialize ask for it with GetObjectSchema.
#define VERSIONABLE_SCHEMA (0x80000000u)

class CArchive {
 public:
  enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

  static constexpr int kDefaultBufferSize = 4096;

  // A caller's buffer of bufferSize bytes may be given; otherwise the archive has its own.
  CArchive(CFile* file, UINT mode, int bufferSize = kDefaultBufferSize, void* buffer = nullptr);
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;
  // Closes (flushing what was stored) unless bNoFlushOnDelete was given; never throws.
  ~CArchive();

  BOOL IsLoading() const { return (m_nMode & load) != 0; }
  BOOL IsStoring() const { return (m_nMode & load) == 0; }
  BOOL IsBufferEmpty() const { return m_lpBufCur == m_lpBufMax; }
  CFile* GetFile() const { return m_pFile; }

  // Storing: writes the buffer to the file. Loading: moves the file back over bytes read ahead.
  void Flush();
  // Flushes and lets go of the file, which stays open.
  void Close();
  // Lets go of the file without writing the buffer.
  void Abort();

  // Up to count bytes; fewer only at the end of the file.
  UINT Read(void* buffer, UINT count);
  void Write(const void* buffer, UINT count);

  // Lines end in "\r\n" (a lone "\n" is read as an end too). WriteString writes the text as it is.
  BOOL ReadString(CString& line);
  LPTSTR ReadString(LPTSTR buffer, UINT maxChars);
  void WriteString(LPCTSTR text);

  // Element counts: a WORD below 0xFFFF, else 0xFFFF and a DWORD, else the 64-bit form.
  void WriteCount(DWORD_PTR count);
  DWORD_PTR ReadCount();

  // Objects and classes with MFC's tags.
  void WriteObject(const CObject* object);
  // The object, made through its run-time class; raises badClass when the stored class is not
  // (derived from) requiredClass, which may be null to take any serial class.
  CObject* ReadObject(const CRuntimeClass* requiredClass);
  void WriteClass(const CRuntimeClass* classRef);
  const CRuntimeClass* ReadClass(const CRuntimeClass* requiredClass = nullptr, UINT* schema = nullptr,
                                 DWORD* objectTag = nullptr);
  void SerializeClass(const CRuntimeClass* classRef);
  // Gives an object a tag without writing it (storing) or enters it in the read table (loading).
  void MapObject(const CObject* object);
  // The schema of the object being read, once; (UINT)-1 afterwards.
  UINT GetObjectSchema();
  void SetObjectSchema(UINT schema) { m_nObjectSchema = schema; }

  CArchive& operator<<(BYTE value) { return Put(value); }
  CArchive& operator<<(WORD value) { return Put(value); }
  CArchive& operator<<(short value) { return Put(value); }
  CArchive& operator<<(int value) { return Put(value); }  // also LONG
  CArchive& operator<<(unsigned value) { return Put(value); }  // also DWORD, UINT
  CArchive& operator<<(char value) { return Put(value); }
  CArchive& operator<<(bool value) { return Put(static_cast<BYTE>(value ? 1 : 0)); }
  CArchive& operator<<(float value);
  CArchive& operator<<(double value);
  CArchive& operator<<(long value) { return Put(static_cast<LONGLONG>(value)); }  // also LONGLONG
  CArchive& operator<<(unsigned long value) { return Put(static_cast<ULONGLONG>(value)); }
  CArchive& operator<<(long long value) { return Put(static_cast<LONGLONG>(value)); }
  CArchive& operator<<(unsigned long long value) { return Put(static_cast<ULONGLONG>(value)); }
  // Text is stored as a CString; any other pointer must not silently become a bool.
  CArchive& operator<<(const char* text);
  CArchive& operator<<(const void*) = delete;

  CArchive& operator>>(BYTE& value) { return Get(value); }
  CArchive& operator>>(WORD& value) { return Get(value); }
  CArchive& operator>>(short& value) { return Get(value); }
  CArchive& operator>>(int& value) { return Get(value); }
  CArchive& operator>>(unsigned& value) { return Get(value); }
  CArchive& operator>>(char& value) { return Get(value); }
  CArchive& operator>>(bool& value);
  CArchive& operator>>(float& value);
  CArchive& operator>>(double& value);
  CArchive& operator>>(long& value) { return Get(value); }
  CArchive& operator>>(unsigned long& value) { return Get(value); }
  CArchive& operator>>(long long& value) { return Get(value); }
  CArchive& operator>>(unsigned long long& value) { return Get(value); }

  // Strings in the length-prefixed form.
  void WriteCString(const CString& text);
  void ReadCString(CString& text);

  CString m_strFileName;  // the file's path, named in exceptions

 private:
  struct LoadedEntry {
    const CRuntimeClass* classRef = nullptr;
    CObject* object = nullptr;
    UINT schema = 0;
  };

  template <class T>
  CArchive& Put(T value) {
    BYTE bytes[sizeof(T)];
    auto bits = static_cast<std::make_unsigned_t<T>>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
      bytes[i] = static_cast<BYTE>(bits & 0xFF);
      if constexpr (sizeof(T) > 1) bits = static_cast<std::make_unsigned_t<T>>(bits >> 8);
    }
    PutBytes(bytes, sizeof(T));
    return *this;
  }
  template <class T>
  CArchive& Get(T& value) {
    BYTE bytes[sizeof(T)];
    GetBytes(bytes, sizeof(T));
    std::make_unsigned_t<T> bits = 0;
    for (std::size_t i = sizeof(T); i-- > 0;) {
      if constexpr (sizeof(T) > 1) bits = static_cast<std::make_unsigned_t<T>>(bits << 8);
      bits = static_cast<std::make_unsigned_t<T>>(bits | bytes[i]);
    }
    value = static_cast<T>(bits);
    return *this;
  }

  void CheckStoring() const;
  void CheckLoading() const;
  // A scalar's bytes: stored in the buffer, or read exactly (endOfFile when the file ends first).
  void PutBytes(const BYTE* bytes, std::size_t count);
  void GetBytes(BYTE* bytes, std::size_t count);
  // Reads from the file until at least `needed` bytes are buffered or the file ends.
  void FillBuffer(std::size_t needed);
  // Raises endOfFile when the file can tell that fewer than `count` bytes are left.
  void RequireAvailable(ULONGLONG count);
  // Reads `count` bytes into out, growing it only as bytes arrive.
  void ReadExactly(std::string& out, ULONGLONG count);
  ULONGLONG ReadStringLength(bool& wide);
  void WriteStringLength(ULONGLONG length);
  // Reads the next text character or -1 at the end of the file.
  int NextTextChar();
  DWORD NextMapIndex();

  CFile* m_pFile = nullptr;
  UINT m_nMode = store;
  std::vector<BYTE> m_ownBuffer;
  BYTE* m_lpBufStart = nullptr;
  BYTE* m_lpBufCur = nullptr;
  BYTE* m_lpBufMax = nullptr;
  std::size_t m_nBufSize = 0;
  UINT m_nObjectSchema = static_cast<UINT>(-1);
  DWORD m_nMapCount = 1;  // tag 0 is the null object
  std::unordered_map<const void*, DWORD> m_storeMap;
  std::vector<LoadedEntry> m_loadArray;
};

CArchive& operator<<(CArchive& ar, const CString& text);
CArchive& operator>>(CArchive& ar, CString& text);
CArchive& operator<<(CArchive& ar, const CObject* object);
CArchive& operator>>(CArchive& ar, CObject*& object);
CArchive& operator>>(CArchive& ar, const CObject*& object);

// A serial class: creatable, listed by name, with a schema, and the typed operator>> that
// DECLARE_SERIAL declares.
#define IMPLEMENT_SERIAL(class_name, base_class_name, schema)                                    \
  CObject* class_name::CreateObject() { return new class_name; }                                \
  ZD_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, class_name::CreateObject)      \
  static const zd::RuntimeClassRegistration zdRegistration##class_name(RUNTIME_CLASS(class_name)); \
  [[maybe_unused]] CArchive& operator>>(CArchive& ar, class_name*& object) {                    \
    object = static_cast<class_name*>(ar.ReadObject(RUNTIME_CLASS(class_name)));                \
    return ar;                                                                                  \
  }
