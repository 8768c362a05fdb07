#include "console/KeyPoll.h"
