// The outside products' own settings and state, in products.ini of the host profile folder:
//
//   [cabinet]       applicationName = Stowcase   the name the cabinet gives for a product code
//                                                ("Tillbox": a cabinet that cannot serve as a
//                                                backup source)
//   [depreciation]  openClient = AB12            the client open in the depreciation application
//
// Whether a product is installed at all is the host's setting ([products] in zandrel.ini).
#pragma once

#include <stdexcept>
#include <string>

namespace products {

class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ProductSettings {
  std::string cabinetName = "Stowcase";
  std::string depreciationOpenClient;  // "" when none is open
};

std::string SettingsFile(const std::string& profileFolder);
// The defaults when the file is missing; SettingsError naming the file and the entry for content
// that cannot be used.
ProductSettings ReadSettings(const std::string& profileFolder);
// Writes the whole file (a temporary file renamed into place); SettingsError when it cannot.
void WriteSettings(const std::string& profileFolder, const ProductSettings& settings);

// The settings of the current host profile (the defaults when none is loaded).
ProductSettings CurrentSettings();
void WriteCurrentSettings(const ProductSettings& settings);

}  // namespace products
