/*
 * Loads and saves the products' settings as an INI file. Reading overlays the file's entries on
 * the defaults and checks them; writing goes through a temporary file and a rename. The two
 * functions for the current profile differ when none is loaded: reading gives defaults, writing
 * throws.
 */
#include "products/settings.h"

#include <unistd.h>

#include <boost/property_tree/ini_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "host/clients/cid.h"
#include "host/profile/profile.h"

namespace products {
namespace {

namespace pt = boost::property_tree;

bool Printable(const std::string& text) {
  // The cast matters where char is signed: bytes from 0x80 up would be negative and count as
  // control characters, so UTF-8 names would be refused.
  for (const char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

}  // namespace

std::string SettingsFile(const std::string& profileFolder) { return profileFolder + "/products.ini"; }

ProductSettings ReadSettings(const std::string& profileFolder) {
  const std::string file = SettingsFile(profileFolder);
  ProductSettings settings;
  // read_ini throws for a missing file, so that case is settled before.
  if (!std::filesystem::exists(file)) return settings;
  pt::ptree tree;
  try {
    pt::read_ini(file, tree);
  } catch (const pt::ini_parser_error& e) {
    throw SettingsError(file + ": " + e.message() + " (line " + std::to_string(e.line()) + ")");
  }
  // The dot separates section and key. A missing entry keeps the default, but one that is present
  // and empty is an error.
  settings.cabinetName = tree.get<std::string>("cabinet.applicationName", settings.cabinetName);
  if (settings.cabinetName.empty() || !Printable(settings.cabinetName))
    throw SettingsError(file + ": [cabinet] applicationName must be a name");
  settings.depreciationOpenClient = tree.get<std::string>("depreciation.openClient", "");
  if (!settings.depreciationOpenClient.empty()) {
    const CTaxCID id(settings.depreciationOpenClient.c_str());
    if (!id.bIsValCID()) throw SettingsError(file + ": [depreciation] openClient is not a client ID");
    // Callers get the ID in the form CTaxCID holds, not as it was typed in the file.
    settings.depreciationOpenClient = id.GetData();
  }
  return settings;
}

void WriteSettings(const std::string& profileFolder, const ProductSettings& settings) {
  const std::string file = SettingsFile(profileFolder);
  // The tree starts empty and both entries are written, so change one setting on a struct that was
  // read before, or the other is reset. Further entries in the file are lost.
  pt::ptree tree;
  tree.put("cabinet.applicationName", settings.cabinetName);
  tree.put("depreciation.openClient", settings.depreciationOpenClient);
  // The temporary file lies beside the target because rename cannot cross file systems.
  const std::string temporary = file + ".tmp-" + std::to_string(::getpid());
  try {
    pt::write_ini(temporary, tree);
  } catch (const pt::ini_parser_error& e) {
    std::remove(temporary.c_str());
    throw SettingsError(file + ": cannot be written (" + e.message() + ")");
  }
  if (std::rename(temporary.c_str(), file.c_str()) != 0) {
    std::remove(temporary.c_str());
    throw SettingsError(file + ": cannot be written");
  }
}

ProductSettings CurrentSettings() {
  if (!host::Profile::IsLoaded()) return ProductSettings();
  return ReadSettings(host::Profile::Current().Folder());
}

void WriteCurrentSettings(const ProductSettings& settings) {
  if (!host::Profile::IsLoaded()) throw SettingsError("no host profile is loaded");
  WriteSettings(host::Profile::Current().Folder(), settings);
}

}  // namespace products
