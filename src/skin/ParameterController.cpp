#include "skin/ParameterController.h"

ParameterController::~ParameterController()
{
    detachAll();
}

bool ParameterController::attachParameter (Parameter* parameter, bool detachOthers)
{
    if (detachOthers)
        detachAll();

    if (parameter == nullptr || ! acceptsParameter (parameter) || isControlling (parameter))
    {
        parameterRejected (parameter);
        return false;
    }

    boundParameters.add (parameter);
    parameterAttached (parameter);
    parameterValueChanged (parameter);
    parameter->addAsyncListener (this);
    return true;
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
    if (parameter == nullptr)
        return boundParameters.getFirst();

    return isControlling (parameter) ? parameter : nullptr;
}

void ParameterController::setBoolValue (bool value, Parameter* parameter)
{
    if (auto* target = findTarget (parameter))
        target->setBoolValue (value, true);
}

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
