#include "files/FileChannels.h"
