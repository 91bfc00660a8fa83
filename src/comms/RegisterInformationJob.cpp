#include "comms/RegisterInformationJob.h"

#include "comms/CRInformation.h"
#include "comms/JobContext.h"

// Placeholder; the register-information work replaces it.
int RegisterInformationJob::run(JobContext&, CRInformation&)
{
    return 1;
}
