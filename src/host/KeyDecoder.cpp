#include "host/KeyDecoder.h"
