#include "numtext/NumberText.h"
