// "Application": what the cabinet is called, which owners it holds and whose drawers are checked
// out.
#include <ole/dispatch_object.h>
#include <ole/safearray.h>

#include "host/clients/vekdate.h"
#include "objects.h"
#include "products/settings.h"
#include "session.h"

namespace products::cabinet {
namespace {

using zd::ole::DispatchArguments;

// An OLE date for a host date; a date that is not a real day gets a value outside the OLE range,
// which a reader cannot turn into a day.
DATE OleDateOf(DWORD hostDate) {
  const VEKDataType::CVekDate date(hostDate);
  return date.IsValid() ? date.ToOleDate() : -1.0e7;
}

void PutCell(SAFEARRAY* table, LONG row, LONG column, VARIANT& value) {
  const LONG index[2] = {row, column};
  SafeArrayPutElement(table, index, &value);
  VariantClear(&value);
}

// One row per stored client (ID, name, fiscal year end as an OLE date), from its newest version.
HRESULT ClientTable(const CabinetStore* store, VARIANT* result) {
  struct Row {
    std::string id, name;
    DWORD fye = 0;
  };
  std::vector<Row> rows;
  if (store != nullptr) {
    for (const Owner& owner : store->Owners()) {
      if (owner.IsGlobal()) continue;
      const auto latest = store->Latest(owner);
      if (latest) rows.push_back({owner.Name(), latest->details.clientName, latest->details.fye});
    }
  }
  const SAFEARRAYBOUND bounds[2] = {{static_cast<ULONG>(rows.size()), 0}, {3, 0}};
  SAFEARRAY* table = SafeArrayCreate(VT_VARIANT, 2, bounds);
  if (table == nullptr) return E_OUTOFMEMORY;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const LONG row = static_cast<LONG>(i);
    VARIANT cell;
    VariantInit(&cell);
    cell.vt = VT_BSTR;
    cell.bstrVal = zd::ole::AnsiToBstr(rows[i].id);
    PutCell(table, row, 0, cell);
    cell.vt = VT_BSTR;
    cell.bstrVal = zd::ole::AnsiToBstr(rows[i].name);
    PutCell(table, row, 1, cell);
    cell.vt = VT_DATE;
    cell.date = OleDateOf(rows[i].fye);
    PutCell(table, row, 2, cell);
  }
  if (result == nullptr) return SafeArrayDestroy(table);
  VariantClear(result);
  result->vt = VT_ARRAY | VT_VARIANT;
  result->parray = table;
  return S_OK;
}

class CabinetApplication : public zd::ole::DispatchObject {
 public:
  CabinetApplication() : DispatchObject("Stowcase.Application") {
    AddMethod("applicationName", 1, 1, [](const DispatchArguments& args, VARIANT* result) {
      (void)args.String(0);  // every product code gets the cabinet's name
      return zd::ole::SetResult(result, CurrentSettings().cabinetName);
    });
    AddMethod("setMiscOption", 2, 2, [this](const DispatchArguments& args, VARIANT* result) {
      return zd::ole::SetResult(result, static_cast<LONG>(m_session.SetOption(args.String(0), args.String(1), false)));
    });
    AddMethod("isClientCheckedOut", 1, 1, [this](const DispatchArguments& args, VARIANT* result) {
      const auto owner = Owner::Parse(args.String(0));
      const bool out = owner && !owner->IsGlobal() && m_session.Store() &&
                       m_session.Store()->GetDrawer(*owner).IsCheckedOut();
      return zd::ole::SetResult(result, static_cast<LONG>(out));
    });
    AddMethod("getArchiveCltListWVersion", 2, 2, [this](const DispatchArguments& args, VARIANT* result) {
      (void)args.String(0);
      (void)args.Long(1);
      std::vector<std::string> owners;
      if (m_session.Store())
        for (const Owner& owner : m_session.Store()->Owners()) owners.push_back(owner.Name());
      return zd::ole::SetResult(result, JoinWithTabs(owners));
    });
    AddMethod("getArchiveCltListForDisplay_pth", 3, 3, [](const DispatchArguments& args, VARIANT* result) {
      (void)args.String(0);
      (void)args.Long(1);
      const auto store = CabinetStore::ForDataPath(args.String(2));
      return ClientTable(store ? &*store : nullptr, result);
    });
  }

 private:
  CabinetSession m_session;
};

}  // namespace

HRESULT CreateApplicationObject(IDispatch** out) {
  if (out == nullptr) return E_POINTER;
  *out = zd::ole::MakeDispatch<CabinetApplication>().Detach();
  return S_OK;
}

}  // namespace products::cabinet
