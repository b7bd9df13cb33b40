#pragma once

#include "SendingFixture.h"

#include "transmission/sending/SendThreadPool.h"
#include "transmission/sending/TaskProducer.h"

#include <memory>

// A pool and a producer over the fake tree, with every confirmation answered as told and recorded.
class ProducerHarness : public SendingFixture
{
public:
    explicit ProducerHarness(int port);

    FakeDisplayTree tree;
    bool confirmAnswer = true;
    // How a confirmation is answered when confirmAnswer holds.
    SendConfirmation::Reply confirmReply = SendConfirmation::Answer::Go;
    std::vector<SendConfirmation> confirmations;
    QStringList confirmCaptions;
    QList<QStringList> confirmNames;
    int gridRefreshes = 0;
    // "refresh", "updates off" and "updates on" in the order the producer asked for them.
    QStringList gridEvents;
    // The producer's progress reports as "done/total".
    QStringList progress;
    SettingsValues settings;
    SendThreadPool pool;
    TaskProducer producer;

    // A port on loopback where nothing listens.
    static int closedPort();
};
