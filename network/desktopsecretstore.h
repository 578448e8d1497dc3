#pragma once

#include "secretstore.h"

#include <memory>

// The desktop's secret store (Secret Service over D-Bus) through libsecret, or nullptr when the session has
// none that answers. In the network module: libsecret and what it loads are not in the program until a
// calendar's password is needed.
std::unique_ptr<SecretStore> DesktopSecretStore();
