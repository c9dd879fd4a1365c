// The module's dialog templates, string table and animation clip, found the way the dialogs find
// them: through the extension-module chain.
#include <afx/resources.h>
#include <afx/string.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "resources/ModuleResources.h"
#include "resources/resource.h"

namespace {

using zd::res::DialogItem;
using zd::res::DialogTemplate;

// Shared by the tests below. Once the module is on the chain, Dialog and Item look templates and
// controls up by number, and they fail differently: Dialog throws, while Item returns null, so a
// test can also assert that a control is absent.
class ModuleResources : public testing::Test {
 protected:
  // The module joins the chain when it is loaded; a test binary that links it without its entry
  // joins it here, once.
  static void SetUpTestSuite() {
    // A template that can already be found means the module has joined by itself; adding it again
    // would put a second entry for the same resources on the chain.
    if (zd::res::FindDialog(IDD_BACKUP) != nullptr) return;
    // Static, as is the library object below, because the chain goes on using both after this
    // function has returned, for as long as the tests run.
    static AFX_EXTENSION_MODULE state;
    // This has to come before the CDynLinkLibrary, which is built from the state filled in here.
    // The handle made from the resource table is the one the first test expects lookups to report.
    AfxInitExtensionModule(state, zd::res::InstanceOf(zdbr::ResourceTable()));
    static CDynLinkLibrary library(state);
  }

  // Returns a reference so that callers can read fields without a null check. An unknown id
  // throws, which gtest reports as a failure of the running test with the id in the message, where
  // a null pointer would end the whole binary.
  static const DialogTemplate& Dialog(UINT id) {
    const DialogTemplate* found = zd::res::FindDialog(id);
    if (found == nullptr) throw std::runtime_error("no template " + std::to_string(id));
    return *found;
  }

  // The control with this id, or for IDC_STATIC the static with this text.
  static const DialogItem* Item(UINT dialog, int id, const char* text = nullptr) {
    // A dialog that cannot be found throws here, so a null result from Item means that the dialog
    // exists but the control does not.
    const DialogTemplate& t = Dialog(dialog);
    for (std::size_t i = 0; i < t.itemCount; ++i) {
      const DialogItem& item = t.items[i];
      // The first match in template order wins. Several controls of one dialog can carry
      // IDC_STATIC, so the id alone cannot tell them apart and the text decides; without a text,
      // IDC_STATIC matches nothing. For other ids the text is ignored, and a caller that cares
      // about it must compare it afterwards.
      if (item.id != id) continue;
      if (id != IDC_STATIC || (text != nullptr && std::strcmp(item.text, text) == 0)) return &item;
    }
    return nullptr;
  }
};

// Checks the heading of each template and where it is found, then the totals of the table, so that
// an added or dropped template is noticed as well as a changed one.
TEST_F(ModuleResources, EveryTemplateIsFoundThroughTheChain) {
  struct Case {
    UINT id;
    const char* caption;
    short cx, cy;
    const char* font;
  };
  // The ids are written as numbers rather than as the names from resource.h, so renumbering a
  // constant shows up here as a failure. 5447 is not in the list.
  const Case cases[] = {
      {5441, "Backup", 463, 326, "MS Shell Dlg"},
      {5442, "Overwrite Client Data", 234, 83, "MS Sans Serif"},
      {5443, "Restore", 465, 274, "MS Sans Serif"},
      {5444, "Backup Status", 400, 245, "MS Sans Serif"},
      {5445, "Clients Not Found", 221, 196, "MS Sans Serif"},
      {5446, "Restore Status", 365, 244, "MS Sans Serif"},
      {5448, "Restore Client from Stowcase", 232, 148, "MS Sans Serif"},
      {5449, "Cannot Access Drive", 238, 95, "MS Sans Serif"},
      {5450, "Check Client Drawer In", 234, 83, "MS Sans Serif"},
  };
  // The module's own handle, against which the chain lookup for each template is compared below.
  const HINSTANCE module = zd::res::InstanceOf(zdbr::ResourceTable());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const DialogTemplate& t = Dialog(c.id);
    EXPECT_STREQ(t.caption, c.caption);
    EXPECT_EQ(t.cx, c.cx);
    EXPECT_EQ(t.cy, c.cy);
    EXPECT_STREQ(t.fontName, c.font);
    EXPECT_EQ(t.fontSize, 8);
    // Masking with these bits and comparing with the same bits demands that they are all set,
    // while still allowing a template further styles of its own.
    const DWORD modal = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    EXPECT_EQ(t.style & modal, modal);
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(c.id), RT_DIALOG), module);
  }
  EXPECT_EQ(zd::res::FindDialog(IDH_SEND_TO), nullptr);  // a help id, not a template
  // Together with the loop, an equal count shows that the table has no template beyond the nine
  // listed.
  EXPECT_EQ(zdbr::ResourceTable().dialogCount, std::size(cases));
  EXPECT_STREQ(zdbr::ResourceTable().moduleName, "zdbr");
  // The clip is opened from the application folder, not from the module.
  EXPECT_EQ(zdbr::ResourceTable().rawCount, 0u);
}

// Each text is read in two ways, as a pointer through the chain and as a copy loaded into a
// CString, and both must agree with the list character for character.
TEST_F(ModuleResources, StringTableHoldsTheExactTexts) {
  struct Case {
    UINT id;
    const char* text;
  };
  const Case cases[] = {
      {2521, "Done"},
      {2522, "Done, client data not deleted from current year data path"},
      {2523, "Not Completed, client data already exists on destination drive"},
      {2524, "Not Completed, process ABORTED by user"},
      {2525, "Not Completed, error occurred during process"},
      {2526, "Not Completed, client data locked by another user"},
      {2527, "Not Completed, not enough disk space on destination drive"},
      {2528, "Not Completed, windows data exists for this client"},
      {2529, "Not Completed, client data does not exist on source data path"},
      {2530, "CltBKLst"},
      {2531, ".TV"},
      {2532, "Not Completed, depreciation data in use by another application"},
      {2534, "Not Completed, client drawer checked out in Stowcase"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Stops the test at an id without a string, and the trace names which one it was.
    ASSERT_NE(AfxFindStringResource(c.id), nullptr);
    EXPECT_STREQ(AfxFindStringResource(c.id), c.text);
    CString loaded;
    EXPECT_TRUE(loaded.LoadString(c.id));
    EXPECT_EQ(loaded, c.text);
  }
  // Probes both edges of the range 2521 to 2534 and the gap at 2533. An id without a string must
  // give null from the lookup and a false result from LoadString, not an empty text that counts as
  // found.
  for (UINT missing : {2520u, 2533u, 2535u}) {
    SCOPED_TRACE(missing);
    EXPECT_EQ(AfxFindStringResource(missing), nullptr);
    CString loaded;
    EXPECT_FALSE(loaded.LoadString(missing));
  }
}

// Works in two directions: each row must find its control, and the rows counted per dialog must
// equal the template's item count. A control added to a template therefore fails the last check
// until it gets a row here.
TEST_F(ModuleResources, TemplatesHoldEveryControlWithItsClassAndText) {
  struct Case {
    UINT dialog;
    int id;
    const char* windowClass;
    const char* text;
  };
  const Case cases[] = {
      // Backup
      {5441, 9185, WC_STATIC, "&From data location:"},
      {5441, 9113, WC_COMBOBOX, ""},
      {5441, 9192, WC_STATIC, "From &office:"},
      {5441, 9114, WC_COMBOBOX, ""},
      {5441, 9110, WC_COMBOBOX, ""},
      {5441, IDC_STATIC, WC_STATIC, "&Available:"},
      {5441, 9101, WC_STATIC, ""},
      {5441, IDC_STATIC, WC_STATIC, "Highlighted:"},
      {5441, 9102, WC_STATIC, ""},
      {5441, 9104, WC_LISTVIEW, ""},
      {5441, 1016, WC_BUTTON, "Se&lect All >>"},
      {5441, 1013, WC_BUTTON, "&Select->"},
      {5441, IDC_STATIC, WC_BUTTON, "Focus"},
      {5441, 1006, WC_BUTTON, "10&40"},
      {5441, 1007, WC_BUTTON, "11&20"},
      {5441, 1008, WC_BUTTON, "10&65"},
      {5441, 1009, WC_BUTTON, "104&1"},
      {5441, 1017, WC_BUTTON, "Ot&her"},
      {5441, IDC_STATIC, WC_STATIC, "Pr&eparer/reviewer/staff:"},
      {5441, 1012, WC_COMBOBOX, ""},
      {5441, IDC_STATIC, WC_STATIC, "Event:"},
      {5441, 9183, WC_EDIT, ""},
      {5441, 1004, WC_BUTTON, "M&odify..."},
      {5441, 9120, WC_BUTTON, "E&xclude clients unchanged since their last backup."},
      {5441, IDC_STATIC, WC_STATIC, "Selected:"},
      {5441, 9103, WC_STATIC, ""},
      {5441, 9105, WC_LISTVIEW, ""},
      {5441, 1014, WC_BUTTON, "<- &Remove"},
      {5441, 9156, WC_BUTTON, "Backup data"},
      {5441, 9161, WC_STATIC, "&Password:"},
      {5441, 9160, WC_EDIT, ""},
      {5441, 9163, WC_STATIC, "&Verify:"},
      {5441, 9162, WC_EDIT, ""},
      {5441, 9157, WC_STATIC, "Backup location:"},
      {5441, 9186, WC_BUTTON, "Ba&ckup location:"},
      {5441, 9188, WC_BUTTON, "&Stowcase:"},
      {5441, 9115, WC_COMBOBOX, ""},
      {5441, 9116, WC_BUTTON, "&Modify Backup Location..."},
      {5441, 9190, WC_COMBOBOX, ""},
      {5441, 9179, WC_BUTTON, "\"Chec&k out\" selected clients"},
      {5441, 1, WC_BUTTON, "&Backup"},
      {5441, 2, WC_BUTTON, "Cancel"},
      {5441, 9111, WC_LISTVIEW, ""},
      {5441, 9112, WC_LISTVIEW, ""},
      {5441, 1018, WC_BUTTON, ""},
      {5441, 9202, WC_BUTTON, "XML"},
      {5441, 9203, WC_COMBOBOX, ""},
      {5441, 9205, WC_BUTTON, "Modify XML Location..."},
      {5441, 9206, WC_BUTTON, "Encrypt client backup"},
      // Restore
      {5443, 9182, WC_STATIC, "To &data location:"},
      {5443, 9184, WC_COMBOBOX, ""},
      {5443, 9187, WC_STATIC, "To &office:"},
      {5443, 9189, WC_COMBOBOX, ""},
      {5443, 9129, WC_COMBOBOX, ""},
      {5443, IDC_STATIC, WC_STATIC, "&Available:"},
      {5443, 9125, WC_STATIC, ""},
      {5443, IDC_STATIC, WC_STATIC, "Highlighted:"},
      {5443, 9126, WC_STATIC, ""},
      {5443, 9127, WC_LISTVIEW, ""},
      {5443, 1016, WC_BUTTON, "Se&lect All >>"},
      {5443, 1013, WC_BUTTON, "&Select->"},
      {5443, IDC_STATIC, WC_BUTTON, "Focus"},
      {5443, 9132, WC_BUTTON, "Clients with backups in Stowca&se"},
      {5443, 9181, WC_STATIC, "Stowcase:"},
      {5443, 9180, WC_COMBOBOX, ""},
      {5443, 9193, WC_STATIC, "Backup:"},
      {5443, 9191, WC_COMBOBOX, ""},
      {5443, 1006, WC_BUTTON, "10&40"},
      {5443, 1007, WC_BUTTON, "11&20"},
      {5443, 1008, WC_BUTTON, "10&65"},
      {5443, 1009, WC_BUTTON, "104&1"},
      {5443, 1017, WC_BUTTON, "Ot&her"},
      {5443, 9172, WC_STATIC, "Pr&eparer/reviewer/staff:"},
      {5443, 1012, WC_COMBOBOX, ""},
      {5443, IDC_STATIC, WC_STATIC, "Selected:"},
      {5443, 9134, WC_STATIC, ""},
      {5443, 9135, WC_LISTVIEW, ""},
      {5443, 1014, WC_BUTTON, "<- &Remove"},
      {5443, 9178, WC_BUTTON, "Backup data"},
      {5443, 9177, WC_STATIC, "Bac&kup location:"},
      {5443, 9138, WC_COMBOBOX, ""},
      {5443, 9150, WC_BUTTON, "&Change Backup Location..."},
      {5443, 9128, WC_BUTTON, "Re&fresh"},
      {5443, 9133, WC_BUTTON, "Res&tore"},
      {5443, 2, WC_BUTTON, "Cancel"},
      {5443, 9130, WC_LISTVIEW, ""},
      {5443, 9131, WC_LISTVIEW, ""},
      {5443, 1018, WC_BUTTON, ""},
      // Backup Status
      {5444, 9142, WC_STATIC, " Client ID      Client Name"},
      {5444, 9143, ANIMATE_CLASS, ""},
      {5444, IDC_STATIC, WC_STATIC, "Source File:"},
      {5444, 9144, WC_STATIC, ""},
      {5444, IDC_STATIC, WC_STATIC, "Destination File:"},
      {5444, 9145, WC_STATIC, ""},
      {5444, 9146, WC_LISTVIEW, ""},
      {5444, 9147, WC_STATIC, "Client xxx of xxx:"},
      {5444, 9148, PROGRESS_CLASS, ""},
      {5444, 2, WC_BUTTON, "&Abort"},
      // Clients Not Found
      {5445, 9114, WC_STATIC,
       "Restore did not find any clients at the specified location.\n\nWhat would you like to restore?"},
      {5445, 9194, WC_BUTTON, "&Clients"},
      {5445, 9195, WC_BUTTON, "&Documents"},
      {5445, 9196, WC_BUTTON, "&System settings"},
      {5445, 9197, WC_BUTTON, "&Product settings"},
      {5445, 9198, WC_BUTTON, "&Data Mining"},
      {5445, 9109, WC_STATIC, "Where is the backup located?"},
      {5445, 9200, WC_BUTTON, "&Stowcase"},
      {5445, 9201, WC_BUTTON, "Zandre&l"},
      {5445, 9106, WC_COMBOBOX, ""},
      {5445, 9108, WC_BUTTON, "Change &Backup Location..."},
      {5445, 1, WC_BUTTON, "Con&tinue..."},
      {5445, 2, WC_BUTTON, "Cancel"},
      // Restore Status
      {5446, IDC_STATIC, WC_STATIC, "Copying from:"},
      {5446, 9151, WC_EDIT, ""},
      {5446, IDC_STATIC, WC_STATIC, "Copying to:"},
      {5446, 9152, WC_EDIT, ""},
      {5446, 9153, WC_LISTVIEW, ""},
      {5446, 9154, WC_STATIC, "Document xxx of xxx:"},
      {5446, 9155, PROGRESS_CLASS, ""},
      {5446, 2, WC_BUTTON, "&Abort"},
      // Restore Client from Stowcase
      {5448, IDC_STATIC, WC_STATIC, "Versions &available:"},
      {5448, 9139, WC_STATIC, ""},
      {5448, 9141, WC_BUTTON, "&Restore"},
      {5448, 2, WC_BUTTON, "Cancel"},
      {5448, 9140, WC_LISTBOX, ""},
      // Cannot Access Drive
      {5449, 9109, WC_STATIC, "Backup was unable to access the specified drive:"},
      {5449, 9106, WC_COMBOBOX, ""},
      {5449, 9107, WC_STATIC,
       "Click the \"Change Backup Location\" button and correct the data path of your archived clients."},
      {5449, 9108, WC_BUTTON, "&Change Backup Location..."},
      {5449, 2, WC_BUTTON, "Cancel"},
      {5449, 9176, WC_BUTTON, "Don't Remove"},
      {5449, 9175, WC_STATIC, "don't remove"},
      // Overwrite Client Data and Check Client Drawer In
      {5442, 9149, WC_EDIT, ""},
      {5442, IDC_STATIC, WC_STATIC,
       "Client already exists on the destination drive.  \n\nDo you want to overwrite the existing client data?"},
      {5450, 9149, WC_EDIT, ""},
      {5450, IDC_STATIC, WC_STATIC,
       "Client drawer is currently checked out in Stowcase.\n\nDo you want to proceed and check the drawer in?"},
  };
  // Rows per dialog, gathered while the cases run. A row entered twice would find the same control
  // twice yet count as two, and so break the comparison at the end.
  std::map<UINT, std::size_t> expectedCount;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dialog << "/" << c.id << " " << c.text);
    ++expectedCount[c.dialog];
    // The text picks the control only for IDC_STATIC. For other ids it is ignored in the search,
    // so the text comparison below is what checks their wording.
    const DialogItem* item = Item(c.dialog, c.id, c.text);
    // Ends the test at the first missing control, since the next lines read through the pointer.
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->windowClass, c.windowClass);
    EXPECT_STREQ(item->text, c.text);
  }
  // The two yes-to-all prompts share their buttons and the out-of-sight static.
  for (UINT dialog : {5442u, 5450u}) {
    SCOPED_TRACE(dialog);
    // These four buttons and the one static are not in the table above, so they are added to the
    // count below: 2 rows + 4 + 1 makes 7 controls for each prompt.
    const std::pair<int, const char*> buttons[] = {{6, "&Yes"}, {1015, "Yes To &All"}, {7, "&No"}, {2, "Cancel"}};
    for (const auto& [id, text] : buttons) {
      ASSERT_NE(Item(dialog, id), nullptr);
      EXPECT_STREQ(Item(dialog, id)->text, text);
      EXPECT_STREQ(Item(dialog, id)->windowClass, WC_BUTTON);
    }
    // Searched by its text because the prompt's message is an IDC_STATIC too.
    ASSERT_NE(Item(dialog, IDC_STATIC, "Static"), nullptr);
    EXPECT_EQ(Item(dialog, IDC_STATIC, "Static")->x, -147);
    expectedCount[dialog] += std::size(buttons) + 1;
  }
  // Nothing beyond what the table names, except the frames of the status dialogs.
  expectedCount[5444] += 1;
  // One frame each without a row of its own: 10 rows + 1 gives 11 controls for 5444, and 8 rows +
  // 1 gives 9 for 5446.
  expectedCount[5446] += 1;
  // All nine templates have rows above, so each of them is in the map and has its count compared.
  for (const auto& [dialog, count] : expectedCount) EXPECT_EQ(Dialog(dialog).itemCount, count) << dialog;
}

// Checks chosen controls for style bits that must be present or absent, then sweeps the whole
// table for visibility. A control that is meant to start hidden or disabled has to be named in
// both parts.
TEST_F(ModuleResources, ControlsCarryTheirStyles) {
  struct Case {
    UINT dialog;
    int id;
    DWORD required;
    DWORD forbidden;
  };
  // The bits asked of the list views below: columns in report view, with each row drawn by the
  // owner of the list.
  const DWORD report = LVS_REPORT | LVS_OWNERDRAWFIXED;
  // CBS_HASSTRINGS makes an owner-drawn combo keep the strings themselves, so their text can be
  // read back from it.
  const DWORD ownerDrawnCombo = CBS_DROPDOWN | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
  const Case cases[] = {
      {5441, 9113, CBS_DROPDOWN | CBS_SORT, CBS_OWNERDRAWFIXED},
      {5441, 9110, ownerDrawnCombo, 0},
      {5441, 9115, ownerDrawnCombo, 0},
      {5441, 9203, CBS_DROPDOWN | CBS_SORT, 0},
      {5441, 9104, report, 0},
      {5441, 9105, report, 0},
      {5441, 9111, report, 0},
      {5441, 9112, report, 0},
      {5441, 9160, ES_PASSWORD, 0},
      {5441, 9162, ES_PASSWORD, 0},
      {5441, 9183, ES_MULTILINE | ES_READONLY, 0},
      {5441, 9179, BS_AUTOCHECKBOX | BS_MULTILINE, 0},
      {5441, 1018, BS_OWNERDRAW, 0},
      {5441, 9156, BS_GROUPBOX, 0},
      {5443, 9127, report, 0},
      {5443, 9135, report, 0},
      {5443, 9130, report, 0},
      {5443, 9131, report, 0},
      {5443, 9129, ownerDrawnCombo, 0},
      {5444, 9142, SS_CENTER | SS_NOPREFIX, 0},
      {5444, 9143, WS_VISIBLE | WS_DISABLED | ACS_CENTER | ACS_TRANSPARENT, ACS_AUTOPLAY},
      {5444, 9144, SS_LEFTNOWORDWRAP, 0},
      {5444, 9145, SS_LEFTNOWORDWRAP, 0},
      {5444, 9146, report, LVS_SHOWSELALWAYS},  // the dialog adds it
      {5444, 9147, SS_RIGHT, 0},
      {5446, 9151, ES_READONLY, 0},
      {5446, 9152, ES_READONLY, 0},
      {5446, 9153, report, 0},
      {5445, 9106, ownerDrawnCombo, 0},
      {5449, 9106, ownerDrawnCombo, 0},
      {5449, 9176, WS_DISABLED, WS_VISIBLE},
      {5449, 9175, WS_DISABLED, WS_VISIBLE},
      {5442, 9149, ES_READONLY | WS_BORDER, 0},
      {5450, 9149, ES_READONLY | WS_BORDER, 0},
      {5448, 9140,
       LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL, 0},
  };
  // Both masks test bits, not the exact style, so a control may carry more than its row mentions.
  // A forbidden mask of 0 makes the second check hold for whatever style there is.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dialog << "/" << c.id);
    const DialogItem* item = Item(c.dialog, c.id);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->style & c.required, c.required);
    EXPECT_EQ(item->style & c.forbidden, 0u);
    // Controls of a dialog are child windows, so this bit is required of each row without being
    // listed in it.
    EXPECT_NE(item->style & WS_CHILD, 0u);
  }
  // Every other control is shown and enabled.
  for (std::size_t d = 0; d < zdbr::ResourceTable().dialogCount; ++d) {
    // Reads the table directly instead of going through the chain, which lets the sweep take in a
    // new template without a list of ids.
    const DialogTemplate& t = zdbr::ResourceTable().dialogs[d];
    for (std::size_t i = 0; i < t.itemCount; ++i) {
      const DialogItem& item = t.items[i];
      // These exceptions are covered by rows above: both 5449 controls start hidden and disabled,
      // and the animation of 5444 is visible but disabled.
      if (t.id == 5449 && (item.id == 9175 || item.id == 9176)) continue;
      if (t.id == 5444 && item.id == 9143) continue;
      // One comparison covers two conditions: with both bits kept by the mask, the result equals
      // WS_VISIBLE only if the control is visible and not disabled.
      EXPECT_EQ(item.style & (WS_VISIBLE | WS_DISABLED), static_cast<DWORD>(WS_VISIBLE)) << t.id << "/" << item.id;
    }
  }
}

// Radio groups as Windows forms them: from a control with WS_GROUP up to the next one.
std::vector<std::vector<int>> RadioGroups(const DialogTemplate& t) {
  // Finished groups go here in template order, while the one still being collected is held in
  // current. Controls that are not radio buttons neither join a group nor end it unless they carry
  // WS_GROUP.
  std::vector<std::vector<int>> groups;
  std::vector<int> current;
  for (std::size_t i = 0; i < t.itemCount; ++i) {
    const DialogItem& item = t.items[i];
    // Must run before the item itself is looked at, because a control with WS_GROUP belongs to the
    // group it starts. In 5445, static 9114 finds nothing collected and adds no empty group;
    // static 9109 then closes 9194 to 9198, and exchange leaves current empty for 9200 and 9201.
    if ((item.style & WS_GROUP) != 0 && !current.empty()) groups.push_back(std::exchange(current, {}));
    // The kind of a button is a number in the low bits, not a set of flags, so it has to be masked
    // out and compared whole. The class is tested first because the same bits mean something else
    // for other window classes.
    const bool isRadio = std::strcmp(item.windowClass, WC_BUTTON) == 0 &&
                         (item.style & BS_TYPEMASK) == static_cast<DWORD>(BS_AUTORADIOBUTTON);
    if (isRadio) current.push_back(item.id);
  }
  // The last group has no following WS_GROUP to close it, so it is added once the items run out.
  if (!current.empty()) groups.push_back(current);
  return groups;
}

// Item order and WS_GROUP together decide which radio buttons exclude each other, so moving a
// control within a template can break this test although no style has changed.
TEST_F(ModuleResources, RadioGroupsAndDefaultButtons) {
  EXPECT_EQ(RadioGroups(Dialog(5445)), (std::vector<std::vector<int>>{{9194, 9195, 9196, 9197, 9198}, {9200, 9201}}));
  // One group of three: picking the XML location 9202 has to clear 9186 and 9188, although these
  // buttons do not stand next to each other in the template.
  EXPECT_EQ(RadioGroups(Dialog(5441)), (std::vector<std::vector<int>>{{9186, 9188, 9202}}));
  // The statics of 5445 start its groups.
  EXPECT_NE(Item(5445, 9114)->style & WS_GROUP, 0u);
  // Without this bit, the two location buttons would join the five choices above them, and
  // choosing a location would clear the choice of what to restore.
  EXPECT_NE(Item(5445, 9109)->style & WS_GROUP, 0u);

  // The button that Enter presses in each dialog. It is not the OK button everywhere: both status
  // dialogs use 2, their Abort button.
  const std::pair<UINT, int> defaults[] = {{5441, 1},    {5442, 6},    {5443, 9133}, {5444, 2},   {5445, 9108},
                                           {5446, 2},    {5448, 9141}, {5449, 9108}, {5450, 6}};
  for (const auto& [dialog, defaultId] : defaults) {
    SCOPED_TRACE(dialog);
    const DialogTemplate& t = Dialog(dialog);
    // Collects all default buttons instead of stopping at the first, so the comparison with a
    // one-element list fails for a dialog with none as well as for one with two.
    std::vector<int> defaultButtons;
    for (std::size_t i = 0; i < t.itemCount; ++i) {
      const DialogItem& item = t.items[i];
      if (std::strcmp(item.windowClass, WC_BUTTON) != 0) continue;
      const DWORD kind = item.style & BS_TYPEMASK;
      if (kind == static_cast<DWORD>(BS_DEFPUSHBUTTON)) defaultButtons.push_back(item.id);
    }
    EXPECT_EQ(defaultButtons, std::vector<int>{defaultId});
  }
  // 5445 continues through button 1, which is an ordinary push button; 5449 has no OK button.
  EXPECT_EQ(Item(5445, IDOK)->style & BS_TYPEMASK, static_cast<DWORD>(BS_PUSHBUTTON));
  EXPECT_EQ(Item(5449, IDOK), nullptr);
}

// Edges in the template's own units. Right and bottom are position plus extent, so they lie just
// past the control, and two neighbours that touch share an edge value without overlapping.
struct Box {
  int left, top, right, bottom;
};

// A combo's height in the template is its dropped-down height; closed it is one line.
Box Bounds(const DialogItem& item) {
  // Example: a combo at y 20 with a height of 80 reaches down to 32 here, not to 100. The minimum
  // leaves a combo that is already lower than 12 units as it is.
  const bool combo = std::strcmp(item.windowClass, WC_COMBOBOX) == 0;
  const int height = combo ? std::min<int>(item.cy, 12) : item.cy;
  return {item.x, item.y, item.x + item.cx, item.y + height};
}

// Group boxes and etched frames are drawn around other controls, so the overlap test has to leave
// them out. The class decides which type mask applies, as buttons and statics number their kinds
// separately.
bool IsContainer(const DialogItem& item) {
  if (std::strcmp(item.windowClass, WC_BUTTON) == 0) return (item.style & BS_TYPEMASK) == BS_GROUPBOX;
  if (std::strcmp(item.windowClass, WC_STATIC) == 0) return (item.style & SS_TYPEMASK) == SS_ETCHEDFRAME;
  return false;
}

TEST_F(ModuleResources, ControlsLieInsideTheirDialogs) {
  for (std::size_t d = 0; d < zdbr::ResourceTable().dialogCount; ++d) {
    const DialogTemplate& t = zdbr::ResourceTable().dialogs[d];
    for (std::size_t i = 0; i < t.itemCount; ++i) {
      const DialogItem& item = t.items[i];
      // The yes-to-all prompts keep one static out of sight on purpose.
      if ((t.id == 5442 || t.id == 5450) && std::strcmp(item.text, "Static") == 0) continue;
      // Names the dialog, the control and its text in a failure, since several statics share one
      // id.
      SCOPED_TRACE(testing::Message() << t.id << "/" << item.id << " " << item.text);
      EXPECT_GE(item.x, 0);
      EXPECT_GE(item.y, 0);
      EXPECT_GT(item.cx, 0);
      EXPECT_GT(item.cy, 0);
      // A control may end exactly on the dialog's edge. The full template height counts in the
      // next check, so for a combo the dropped-down list has to fit into the dialog too, unlike in
      // Bounds.
      EXPECT_LE(item.x + item.cx, t.cx);
      EXPECT_LE(item.y + item.cy, t.cy);
    }
  }
}

// Compares each pair of controls in three of the dialogs, using the closed height for combos,
// because an open list may cover what lies below it.
TEST_F(ModuleResources, LaidOutTemplatesHaveNoOverlaps) {
  // Pairs that share a place by design: the dialog shows one of each pair at a time.
  const std::set<std::pair<int, int>> shared = {{9127, 9130}, {9135, 9131}};
  for (UINT dialog : {5443u, 5444u, 5446u}) {
    const DialogTemplate& t = Dialog(dialog);
    for (std::size_t i = 0; i < t.itemCount; ++i) {
      // Starting after i visits each pair once and keeps a control from being compared with
      // itself.
      for (std::size_t j = i + 1; j < t.itemCount; ++j) {
        const DialogItem& a = t.items[i];
        const DialogItem& b = t.items[j];
        if (IsContainer(a) || IsContainer(b)) continue;
        // The set holds a pair in one order, while the template may list the two the other way
        // round, so both orders are looked up.
        if (shared.count({a.id, b.id}) != 0 || shared.count({b.id, a.id}) != 0) continue;
        const Box p = Bounds(a);
        const Box q = Bounds(b);
        // Two boxes overlap if they do so in both directions. The comparisons are strict: a
        // control ending at 100 and one starting at 100 only touch, which is allowed.
        const bool overlap = p.left < q.right && q.left < p.right && p.top < q.bottom && q.top < p.bottom;
        EXPECT_FALSE(overlap) << dialog << ": " << a.id << " '" << a.text << "' and " << b.id << " '" << b.text << "'";
      }
    }
  }
}

// The rows depend on the dialog and the control together: another dialog's category combo and
// another combo of the Restore dialog must both come back empty.
TEST_F(ModuleResources, RestoreCategoryComboCarriesInitialRows) {
  const auto rows = zdbr::InitialComboRows(IDD_RESTORE, IDC_RESTORE_CATEGORY);
  // Has to stop the test on a wrong count, because the lines below index the rows directly.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_STREQ(rows[0], "Clients");
  EXPECT_STREQ(rows[1], "Documents");
  EXPECT_STREQ(rows[2], "Updates");
  EXPECT_TRUE(zdbr::InitialComboRows(IDD_BACKUP, IDC_CATEGORY).empty());
  EXPECT_TRUE(zdbr::InitialComboRows(IDD_RESTORE, IDC_RESTORE_OFFICE).empty());
}

// The application folder is the folder of the running binary.
std::filesystem::path ApplicationFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

// Copies the bytes because a field may lie at an odd address in the file. RIFF stores numbers with
// the low byte first, so the result is right on a little-endian machine. The four bytes at this
// offset must lie within the data; nothing is checked here.
std::uint32_t Dword(const std::string& data, std::size_t at) {
  std::uint32_t value = 0;
  std::memcpy(&value, data.data() + at, sizeof value);
  return value;
}

// A RIFF chunk: four-character code, size, data (padded to an even length).
struct Chunk {
  // The code is copied, but the content is only located: data is the offset in the file of the
  // first byte after the 8-byte header, and size leaves out both that header and the padding byte.
  std::string id;
  std::size_t data = 0;
  std::size_t size = 0;
};

// Lists the chunks lying side by side between two offsets, without entering them. To see inside a
// LIST, a caller calls this again with the range of its content.
std::vector<Chunk> Chunks(const std::string& file, std::size_t from, std::size_t to) {
  std::vector<Chunk> chunks;
  // A header takes 8 bytes; a shorter rest at the end is passed over.
  while (from + 8 <= to) {
    Chunk c{file.substr(from, 4), from + 8, Dword(file, from + 4)};
    // Checked before the chunk is kept, so the offsets handed back stay inside the parent's range
    // and a damaged size cannot lead later reads outside it.
    if (c.data + c.size > to) throw std::runtime_error("chunk " + c.id + " runs past its parent");
    chunks.push_back(c);
    // Skips the padding byte after odd sizes: content of 5 bytes at offset 20 puts the next header
    // at 26, not 25.
    from = c.data + c.size + (c.size % 2);
  }
  return chunks;
}

// Gives the first match or null. The first four bytes of a LIST's content name its kind, and that
// is what the last argument selects. The result points into the vector passed in, so that vector
// must outlive it.
const Chunk* Find(const std::vector<Chunk>& chunks, const std::string& file, const char* id, const char* list = nullptr) {
  for (const Chunk& c : chunks)
    if (c.id == id && (list == nullptr || file.compare(c.data, 4, list) == 0)) return &c;
  return nullptr;
}

// Walks the clip from the outside in, from the file header through the chunk lists to the pixels,
// and asserts each level before the next one relies on its offsets and sizes.
TEST_F(ModuleResources, FileCopyClipIsAPlayableRiffAvi) {
  const std::filesystem::path clip = ApplicationFolder() / "filecopy.avi";
  std::ifstream in(clip, std::ios::binary);
  ASSERT_TRUE(in) << clip;
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The three fields checked next, RIFF, the size and the form type, take 12 bytes in all.
  ASSERT_GT(file.size(), 12u);
  ASSERT_EQ(file.substr(0, 4), "RIFF");
  // The stored size counts what follows the code and the size field themselves, hence 8 less than
  // the file.
  ASSERT_EQ(Dword(file, 4), file.size() - 8);
  ASSERT_EQ(file.substr(8, 4), "AVI ");

  // Starts behind the 12-byte file header. The list is kept in a variable because the pointers
  // found below refer to its elements.
  const auto top = Chunks(file, 12, file.size());
  const Chunk* hdrl = Find(top, file, "LIST", "hdrl");
  const Chunk* movi = Find(top, file, "LIST", "movi");
  const Chunk* idx1 = Find(top, file, "idx1");
  ASSERT_TRUE(hdrl && movi && idx1);

  // The content of a LIST begins with its four-byte kind, so its chunks start 4 bytes further on.
  const auto header = Chunks(file, hdrl->data + 4, hdrl->data + hdrl->size);
  const Chunk* avih = Find(header, file, "avih");
  // The main AVI header is 14 fields of 4 bytes, 56 in all. Fixing the size here makes the field
  // offsets used below valid.
  ASSERT_TRUE(avih != nullptr && avih->size == 56);
  const std::uint32_t frames = Dword(file, avih->data + 16);
  const std::uint32_t width = Dword(file, avih->data + 32);
  const std::uint32_t height = Dword(file, avih->data + 36);
  EXPECT_GE(frames, 2u);
  EXPECT_EQ(Dword(file, avih->data + 24), 1u);  // one stream

  const Chunk* strl = Find(header, file, "LIST", "strl");
  ASSERT_NE(strl, nullptr);
  // The stream's own list, which holds its header and its format; the width, height and frame
  // count found there must repeat those of the main header.
  const auto stream = Chunks(file, strl->data + 4, strl->data + strl->size);
  const Chunk* strh = Find(stream, file, "strh");
  const Chunk* strf = Find(stream, file, "strf");
  ASSERT_TRUE(strh && strf);
  EXPECT_EQ(file.substr(strh->data, 4), "vids");
  EXPECT_EQ(Dword(file, strh->data + 32), frames);  // stream length
  EXPECT_EQ(Dword(file, strf->data + 4), width);
  EXPECT_EQ(Dword(file, strf->data + 8), height);
  // Two 16-bit fields read as one number: the planes in the low half and the bits per pixel in the
  // high half. One plane with 8 bits reads as 0x00080001, and shifting by 16 leaves 8.
  const std::uint32_t bitsAndPlanes = Dword(file, strf->data + 12);
  EXPECT_EQ(bitsAndPlanes >> 16, 8u);                 // 8 bits a pixel
  EXPECT_EQ(Dword(file, strf->data + 16), 0u);        // BI_RGB: uncompressed
  // The number of palette entries, each 4 bytes, after a 40-byte header: 256 colours would make
  // the chunk 1064 bytes. The count has to be given outright, as a 0 would let no pixel pass the
  // range check further down.
  const std::uint32_t colours = Dword(file, strf->data + 32);
  EXPECT_EQ(strf->size, 40 + 4 * colours);            // header and palette

  // Every frame is a full uncompressed picture, each one different: the page moves.
  const auto pictures = Chunks(file, movi->data + 4, movi->data + movi->size);
  ASSERT_EQ(pictures.size(), frames);
  // A set drops equal pictures, so it ends up as large as the frame count only if no two frames
  // are the same.
  std::set<std::string> distinct;
  for (const Chunk& picture : pictures) {
    EXPECT_EQ(picture.id, "00db");
    // One byte a pixel with nothing between the rows. Bitmap rows are padded to a multiple of 4
    // bytes, so this size fits a clip whose width is such a multiple.
    EXPECT_EQ(picture.size, width * height);
    // Each pixel is an index into the palette and must stay below its length. The cast matters
    // where char is signed, since an index of 200 would otherwise read as negative.
    for (std::size_t p = 0; p < picture.size; ++p)
      ASSERT_LT(static_cast<unsigned char>(file[picture.data + p]), colours);
    distinct.insert(file.substr(picture.data, picture.size));
  }
  EXPECT_EQ(distinct.size(), frames);
  // The index points at the frames (offsets count from the "movi" code).
  ASSERT_EQ(idx1->size, 16 * frames);
  // An index entry is 16 bytes, with the offset at 8 and the size at 12. The entries must follow
  // the order of the frames.
  for (std::uint32_t f = 0; f < frames; ++f) {
    // The offset leads to the frame's chunk header, which lies 8 bytes before its data. The first
    // frame follows the four-byte code directly, so its entry holds 4.
    EXPECT_EQ(movi->data + Dword(file, idx1->data + 16 * f + 8), pictures[f].data - 8);
    EXPECT_EQ(Dword(file, idx1->data + 16 * f + 12), pictures[f].size);
  }
}

}  // namespace
