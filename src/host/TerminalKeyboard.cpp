#include "host/TerminalKeyboard.h"
