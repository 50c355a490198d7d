// INTERIM: the glint's art rows from the top, 'X' white, every other character black.
#pragma once

constexpr int glintArtColumns = 13;
constexpr int glintArtRowCount = 12;
extern const char glintArtRows[glintArtRowCount][glintArtColumns + 1];
