// The store's message box, the real function unless a test replaces it.
#include "settings/message_box_seam.h"

const MessageBoxSeam realMessageBox{
    &::MessageBoxW,
};

MessageBoxSeam messageBoxSeam = realMessageBox;
