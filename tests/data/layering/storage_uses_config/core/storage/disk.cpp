#include "config/grammar.h"
