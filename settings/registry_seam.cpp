// The store's registry calls, the real functions unless a test replaces them.
#include "settings/registry_seam.h"

const RegistrySeam realRegistry{
    &::RegCreateKeyExW, &::RegQueryValueExW, &::RegSetValueExW, &::RegCloseKey,
};

RegistrySeam registrySeam = realRegistry;
