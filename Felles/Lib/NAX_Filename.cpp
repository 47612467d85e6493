/*
 * Derives the bare name and the name without extension from the stored full name with QFileInfo.
 */
#include "NAX_Filename.h"

#include <QFileInfo>

QString TNAXFilename::GetFileName() const
{
    return QFileInfo(m_fullName).fileName();
}

QString TNAXFilename::GetNameWithoutExtension() const
{
    return QFileInfo(m_fullName).completeBaseName();
}
