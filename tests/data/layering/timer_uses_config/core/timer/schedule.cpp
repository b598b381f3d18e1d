#include "text/ascii_text.h"
#include "config/grammar.h"
