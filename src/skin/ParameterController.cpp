/*
 * Keeps a widget and its bound parameters in step. The binding calls all end in attachParameter,
 * which alone adds to the bound list and registers for changes. A change then arrives in
 * parameterChanged and goes on to the widget's parameterValueChanged hook, while the user's edits
 * pass through findTarget to the parameter. The writes do not call the listeners themselves; that
 * takes a separate notify call, and all of those share the one walk in callListeners.
 */
#include "skin/ParameterController.h"

#include "core/parameters/ParameterManager.h"

namespace
{
const juce::Identifier paramAttribute { "param" }, nameAttribute { "name" };
const juce::Identifier parametersType { "parameters" }, paramType { "param" };
} // namespace

// The parameters outlive this object, so each must drop its pointer to it here.
ParameterController::~ParameterController()
{
    detachAll();
    listeners.clear();
}

//==============================================================================
bool ParameterController::attachFromSkin (const juce::ValueTree& element, ParameterManager* manager)
{
    // Without the attribute nothing is tried and parameterRejected is not called. A name that
    // finds no parameter does go on, as null, and is reported through that hook.
    if (! element.hasProperty (paramAttribute))
        return false;

    auto* parameter = manager != nullptr ? manager->getParameterByName (element[paramAttribute].toString()) : nullptr;
    return attachParameter (parameter, false);
}

void ParameterController::attachListFromSkin (const juce::ValueTree& element, ParameterManager* manager)
{
    if (! element.hasType (parametersType))
        return;

    for (const auto& child : element)
        if (child.hasType (paramType))
            addParameter (manager != nullptr ? manager->getParameterByName (child[nameAttribute].toString()) : nullptr);
}

bool ParameterController::attachParameter (Parameter* parameter, bool detachOthers)
{
    // This comes before the checks, so a refused parameter still leaves the widget with nothing
    // bound, and one that was already bound can be bound again.
    if (detachOthers)
        detachAll();

    if (parameter == nullptr || ! acceptsParameter (parameter) || isControlling (parameter))
    {
        parameterRejected (parameter);
        return false;
    }

    // The parameter is listed before the hooks run, so they already find it through getParameter
    // and isControlling.
    boundParameters.add (parameter);
    parameterAttached (parameter);
    parameterValueChanged (parameter);
    parameter->addAsyncListener (this);
    return true;
}

void ParameterController::addParameter (Parameter* parameter)
{
    attachParameter (parameter, false);
}

void ParameterController::detachAll()
{
    for (auto* parameter : boundParameters)
        parameter->removeAsyncListener (this);

    boundParameters.clear();
}

bool ParameterController::isControlling (Parameter* parameter) const
{
    return parameter != nullptr && boundParameters.contains (parameter);
}

Parameter* ParameterController::getParameter() const
{
    return boundParameters.getFirst();
}

Parameter* ParameterController::findTarget (Parameter* parameter) const
{
    // Null stands for the first parameter, but one that is given and not bound yields null instead
    // of falling back to the first, so an edit cannot land on the wrong parameter.
    if (parameter == nullptr)
        return boundParameters.getFirst();

    return isControlling (parameter) ? parameter : nullptr;
}

//==============================================================================
void ParameterController::setValue (float plainValue, Parameter* parameter)
{
    if (auto* target = findTarget (parameter))
        target->setValue (plainValue, true);
}

void ParameterController::setIntValue (int value, Parameter* parameter)
{
    if (auto* target = findTarget (parameter))
        target->setIntValue (value, true);
}

void ParameterController::setBoolValue (bool value, Parameter* parameter)
{
    if (auto* target = findTarget (parameter))
        target->setBoolValue (value, true);
}

void ParameterController::beginGesture (Parameter* parameter)
{
    if (auto* target = findTarget (parameter))
        target->beginGesture();
}

void ParameterController::endGesture (Parameter* parameter)
{
    if (auto* target = findTarget (parameter))
        target->endGesture();
}

//==============================================================================
void ParameterController::addListener (Listener* listener)
{
    if (listener != nullptr && ! listeners.contains (listener))
        listeners.add (listener);
}

void ParameterController::removeListener (Listener* listener)
{
    const auto index = listeners.indexOf (listener);

    // The null test is needed besides the index: during a walk a null argument could match the
    // hole of a removed listener.
    if (index < 0 || listener == nullptr)
        return;

    // Shifting the entries under a running walk would call one listener twice.
    if (numActiveWalks > 0)
        listeners.set (index, nullptr);
    else
        listeners.remove (index);
}

bool ParameterController::hasListener (Listener* listener) const
{
    return listener != nullptr && listeners.contains (listener);
}

void ParameterController::callListeners (void (Listener::*callback) (ParameterController*))
{
    // A count and not a flag, because a callback may start another walk on the same list.
    ++numActiveWalks;

    // With listeners A, B, C, if C removes B during its call, index 1 becomes null and is passed
    // over, and A is still called at index 0. The list does not shrink during the walk, so each
    // index stays valid.
    for (int i = listeners.size(); --i >= 0;)
    {
        // A listener added during the walk appends beyond i; it is first called by the next walk.
        if (auto* listener = listeners.getUnchecked (i))
            (listener->*callback) (this);
    }

    // Only the outermost walk closes the holes; doing so in an inner one would shift entries under
    // the walk around it.
    if (--numActiveWalks == 0)
        listeners.removeAllInstancesOf (nullptr);
}

void ParameterController::notifyInteractionStarted()
{
    callListeners (&Listener::controllerInteractionStarted);
}

void ParameterController::notifyGestureStarted()
{
    callListeners (&Listener::controllerGestureStarted);
}

void ParameterController::notifyValueChanged()
{
    callListeners (&Listener::controllerValueChanged);
}

void ParameterController::notifyGestureEnded()
{
    callListeners (&Listener::controllerGestureEnded);
}

void ParameterController::notifyInteractionEnded()
{
    callListeners (&Listener::controllerInteractionEnded);
}

void ParameterController::notifyWheelStarted()
{
    callListeners (&Listener::controllerWheelStarted);
}

void ParameterController::notifyWheelEnded()
{
    callListeners (&Listener::controllerWheelEnded);
}

//==============================================================================
bool ParameterController::acceptsParameter (Parameter*)
{
    return true;
}

void ParameterController::parameterValueChanged (Parameter*) {}

void ParameterController::parameterAttached (Parameter*) {}

void ParameterController::parameterRejected (Parameter*) {}

void ParameterController::parameterChanged (Parameter* parameter)
{
    parameterValueChanged (parameter);
}
