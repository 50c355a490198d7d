// The store's registry and message-box calls, the real functions unless a test replaces them.
#include "settings/registry_seam.h"

const RegistrySeam realRegistry{
    &::RegCreateKeyExA, &::RegQueryValueExA, &::RegSetValueExA, &::RegCloseKey, &::MessageBoxA,
};

RegistrySeam registrySeam = realRegistry;
