// The store's registry calls, the real functions unless a test replaces them.
#include "settings/registry_seam.h"

const RegistrySeam realRegistry{
    &::RegCreateKeyExA, &::RegQueryValueExA, &::RegSetValueExA, &::RegCloseKey,
};

RegistrySeam registrySeam = realRegistry;
