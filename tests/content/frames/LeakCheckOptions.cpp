// The leak check's options for this program (see the header).
#include "support/LeakCheckWithoutTls.h"
