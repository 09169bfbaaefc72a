#pragma once
// Radio-SoC windows built with the family on simulated QX7318-family boards: the recording host,
// records and manual clock of the plug-in window tests, and the simulated chip of a record.
#include <QCoreApplication>

#include "devmgr/devicerecord.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/radio-soc/ui/family/radiosocfamily.h"
#include "plugins/radio-soc/ui/family/recordpages.h"
#include "plugins/subghz/ui/normalview/normalviewpage.h"
#include "sim/soc/simsoc.h"
#include "tests/plugins/reference/shell/shellfixture.h"

namespace vnt::test {

class RadioSocWindowTest : public PluginWindowTest {
protected:
    // The window for the record, shown; it deletes itself when closed.
    CPluginMainDlg* Open(vnt_dlg_data_t* rec)
    {
        auto* w = new CPluginMainDlg(rec, CRadioSocFamily::Instance());
        w->show();
        QCoreApplication::processEvents();
        // The radio's clock start at opening passes before the test goes on.
        EXPECT_TRUE(WaitForJob(w));
        return w;
    }
    // The simulated chip of the last board record.
    sim::SimSoc& Soc() const { return dynamic_cast<sim::SimSoc&>(*sim->SpiDevice()); }
    static CNormalViewPage& NormalView(CPluginMainDlg* w) { return dynamic_cast<CNormalViewPage&>(*w->NormalView()); }
};

} // namespace vnt::test
