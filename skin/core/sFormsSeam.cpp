/*
 * Holds the services the forms layer registers and a list of every live provider. Each provider
 * adds itself to the list when constructed and removes itself when destroyed. A window's answer to
 * SMC_GET_PROVIDER becomes a provider pointer only when it equals the component of a listed
 * provider.
 */
#include "skin/core/sFormsSeam.h"

#include <algorithm>

#include "skin/base/sMessages.h"

namespace {

TsFormsServices& Services()
{
    static TsFormsServices services;
    return services;
}

bool& Registered()
{
    static bool registered = false;
    return registered;
}

// The providers that exist: an answer to SMC_GET_PROVIDER is taken only
// when it names one of them.
std::vector<TsProviderSeam*>& LiveProviders()
{
    static std::vector<TsProviderSeam*> providers;
    return providers;
}

} // namespace

TsProviderSeam::TsProviderSeam()
{
    LiveProviders().push_back(this);
}

TsProviderSeam::~TsProviderSeam()
{
    // Every entry for this provider is erased, so a destroyed one is never matched.
    std::erase(LiveProviders(), this);
}

TsProviderSeam* ProviderOf(HWND FormWnd)
{
    if (!FormWnd)
        return nullptr;
    return ProviderAnswering(::SendMessageW(FormWnd, SM_KORVEXCMD, MakeKorvexWParam(SMC_GET_PROVIDER), 0));
}

TsProviderSeam* ProviderAnswering(LRESULT Answer)
{
    if (!Answer)
        return nullptr;
    for (TsProviderSeam* p : LiveProviders())
        if (reinterpret_cast<LRESULT>(p->ProviderComponent()) == Answer)
            return p;
    return nullptr;
}

void RegisterFormsServices(const TsFormsServices& NewServices)
{
    Services() = NewServices;
    // Also set for empty services, which FormsServicesRegistered reports.
    Registered() = true;
}

const TsFormsServices& FormsServices()
{
    return Services();
}

bool FormsServicesRegistered()
{
    return Registered();
}
