#include "platform/ini_document.h"
