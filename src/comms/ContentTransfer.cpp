#include "comms/ContentTransfer.h"

#include "comms/JobContext.h"

// Placeholder bodies; the transfers arrive with the content-transfer work.
void ContentTransfer::transferApplication() {}
void ContentTransfer::transferRecord254() {}
void ContentTransfer::transferRecord255() {}
void ContentTransfer::transferPlu() {}
void ContentTransfer::transferLogo(Logo) {}
int ContentTransfer::transferKeys(KeyMode, int) { return 0; }
void ContentTransfer::sendReportDefinitions() {}
void ContentTransfer::sendUpdateFile() {}
