#include "storage/disk.h"
#include "config/reader.h"
