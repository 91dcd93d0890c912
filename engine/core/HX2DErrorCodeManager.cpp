/*
 * Turns error ids into the English text that log lines and error boxes show. The constructor fills
 * a map from id to text once, and GetErrorDescription looks ids up in it for the reporters in
 * HX2DError.cpp. The count of reported errors sits in the same object, but SetErrorFlag raises it
 * from there, not this code.
 */
#include "engine/core/HX2DErrorCodeManager.h"

HX2DErrorCodeManager::HX2DErrorCodeManager() {
  m_sName = "Error Code Manager";
  // ERROR_NONE and ERROR_REPORTED have empty texts because HX2DReport returns before it asks for a
  // description of either: the first passes silently, the second adds only a stack line. An id
  // left out of this list is still logged and counted, but under the fallback text of
  // GetErrorDescription.
  m_mErrorDescriptions = {
      {ERROR_NONE, ""},
      {ERROR_REPORTED, ""},
      {ERROR_SCRIPT, "An error occurs in a script file"},
      {ERROR_UNEXPECTED_TYPE, "unexpected object type in script"},
      {ERROR_MISSING_PARAMETER, "a parameter in an object definition is missing"},
      {ERROR_BAD_FUNCTION_NAME, "a function isn't correctly referenced by its name"},
      {ERROR_WRONG_LUA_VALUE, "a wrong value is catched from lua file"},
      {ERROR_WRONG_LUA_PARAMETERS, "wrong parameters are used in a lua fonction"},
      {ERROR_KEY_MISSING, "a key is missing in a map"},
      {ERROR_KEY_PRESENT, "a key, you want to add, is already present in the map"},
      {ERROR_DUPLICATE_ELEMENT,
       "two same elements have been found in a list which should contain only one same element"},
      {ERROR_ELEMENT_MISSING, "an element is missing in a list"},
      {ERROR_NULL_POINTER, "a pointer is null and shouldn't"},
      {ERROR_NOT_NULL_POINTER, "pointer is not null and shouldn't"},
      {ERROR_FILE_MISSING, "a file doesn't exist"},
      {ERROR_FILE_PROTECTED, "a file is protected against the required access"},
      {ERROR_FILE_WRITE, "the informations to write in a file haven't been written correctly"},
      {ERROR_WRONG_TYPE, "wrong type"},
      {ERROR_WRONG_VALUE, "wrong value"},
      {ERROR_INIT_FAILED, "Object initialization failed"},
      {ERROR_UPDATE_FAILED, "Object update failed"},
      {ERROR_TASK_FAILED, "a task has failed"},
      {ERROR_NO_COMMON_LINE,
       "a link can't be processed because no lines are identicals in two polygons that should be connected"},
      {ERROR_UNREACHABLE, "a destination is not atteignable for its owner"},
      {ERROR_SAVE_VALUE_MISSING, "a variable that should be saved for an object is missing in the save file"},
      {ERROR_TOO_MANY_ELEMENTS, "Too many elements in a container."},
      {ERROR_NO_ANIMATION_FRAMES, "un fichier d'animation ne semble pas avoir de frames."},
      {ERROR_ALPHA_LOCKED, "the alpha of an image cannot be changed."},
      {ERROR_LANGUAGE_NOT_SUPPORTED,
       "the language is not supported by the game. Please contact your distributor."},
  };
}

str HX2DErrorCodeManager::GetErrorDescription(const ErrorCodeID& id) const {
  // Uses find because operator[] would insert an empty text for an unknown id, and cannot be
  // called on the map in a const method.
  auto it = m_mErrorDescriptions.find(id);
  if (it == m_mErrorDescriptions.end()) return "ERROR CODE ID ERROR : It seems that this ErrorCodeID doesn't exist!";
  return it->second;
}
