#include "SkyquillApp.h"

wxIMPLEMENT_APP(SkyquillApp);
