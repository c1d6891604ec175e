// Chart rebuilds; each chart module replaces its entry here with its own file.
#include "form1.h"

