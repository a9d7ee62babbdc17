// Shell integration: the registration of the .nfo and .diz file types.
#pragma once

// The start-up check of the file types, done when registerOnStartUp is set.
void CheckFileTypes(bool registerOnStartUp);
